// The flight recorder's per-frame cost while recording: a world with the
// given number of planes around the player in flights of four (every flight
// and member slot full), 400 ground groups of three units near the player
// and 997 live weapons, recorded to a temporary file. A plain frame tracks
// one flight and one group candidate and the weapons; a sampling frame also
// samples every slot and writes the frame's block. The three allegiances of
// the world are one side each.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "acmi/acmi.h"
#include "core/datapath.h"
#include "core/gametime.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/groups.h"
#include "sim/sides.h"
#include "sim/weapons.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"

namespace {

std::uint32_t benchMs = 0;
std::uint32_t benchClock() { return benchMs; }

std::vector<GBased> units;

void buildWorld(int planes) {
    static const std::filesystem::path dir = std::filesystem::temp_directory_path() / "q71-bench-acmi";
    std::filesystem::create_directories(dir / "acmi");
    setenv("KBT", dir.c_str(), 1);
    resetBaseDir();
    MsClock = benchClock;
    // Allegiances 0-2, one side each: the recorder asks each object's side.
    SideCount = 3;
    for (auto& row : SideMembership)
        for (std::uint8_t& member : row) member = 0;
    for (int side = 0; side < 3; ++side) SideMembership[side][side] = 1;

    AllocPlaneTable();
    AllocPlanes();
    ResetPlanes();
    FreeFlightStore();
    AllocFlightStore(1000);
    for (int id = 0; id < planes; id += 4) {
        Flight* flight = AllocFlight();
        flight->active = 1;
        flight->allegiance = static_cast<std::uint8_t>(id % 3);
        flight->pos[0] = 10.0 * id;
        flight->pos[1] = -7.0 * id;
        for (ObjectId& member : flight->members) member = -1;
        for (int m = 0; m < 4 && id + m < planes; ++m) {
            ObjectId plane = static_cast<ObjectId>(id + m);
            // The record as CreatePlane leaves it, without loading a shape.
            Plane* record = GetPlaneSlot(plane);
            *record = Plane{};
            record->id = plane;
            record->allegiance = flight->allegiance;
            record->objectClass = OBJECT_PLANE;
            record->type = 2;
            record->typeRow = &PlaneTypeTable[2];
            record->shape = -1;
            record->flight = flight->id;
            GetPlane(plane)->airTarget = static_cast<ObjectId>((id + 37) % planes);
            flight->members[m] = plane;
            flight->memberCount = static_cast<std::uint8_t>(m + 1);
        }
        numflights = static_cast<std::int16_t>(flight->id + 1);
    }
    PlayerPlaneId = 0;
    PlayerFlightId = 0;

    FreeGroupStore();
    AllocGroupStore(max_groups);
    units.assign(1200, GBased{});
    for (int g = 0; g < 400; ++g) {
        Group* group = GroupSlots[g];
        group->id = static_cast<std::int16_t>(g);
        group->active = 1;
        group->allegiance = 1;
        group->posMetres[0] = 50.0 * g;
        for (ObjectId& member : group->members) member = -1;
        for (int u = 0; u < 3; ++u) {
            GBased& unit = units[3 * g + u];
            unit.id = static_cast<ObjectId>(FIRST_GBASED_ID + 3 * g + u);
            GBasedSlots[3 * g + u] = &unit;
            group->members[u] = unit.id;
        }
        group->memberCount = 3;
    }
    numGroups = 400;

    InitWeaponLists();
    for (int w = 0; w < 997; ++w) {
        Weapon* weapon = AllocWeapon();
        weapon->type = static_cast<std::uint8_t>(w % 3 == 0 ? 1 : 40);
        weapon->launcher = static_cast<ObjectId>(w % planes);
        weapon->target = static_cast<ObjectId>((w * 7) % planes);
    }

    InitACMI();
    StartACMIRecording();
    // Fill every flight, group and weapon slot there is room for.
    for (int i = 0; i < 1000; ++i) TrackACMIFlight();
    for (int i = 0; i < MAX_GROUPS; ++i) TrackACMIGroup();
    TrackACMIWeapons();
}

void tearDown() {
    StopACMIRecording();
    CloseACMIRecording();
    for (GBased*& slot : GBasedSlots) slot = nullptr;
    FreeGroupStore();
    InitWeaponLists();
    FreeFlightStore();
    FreePlanes();
}

// Frames of 20 ms while paused: the accumulator stands still, so no frame samples.
void BM_ACMIPlainFrame(benchmark::State& state) {
    buildWorld(static_cast<int>(state.range(0)));
    Paused = 1;
    for (auto _ : state) {
        benchMs += 20;
        UpdateACMI();
    }
    Paused = 0;
    tearDown();
}

// Frames of 600 ms: every frame counts as 500 and, from the second on, samples and writes.
void BM_ACMISamplingFrame(benchmark::State& state) {
    buildWorld(static_cast<int>(state.range(0)));
    benchMs += 600;
    UpdateACMI();
    for (auto _ : state) {
        benchMs += 600;
        UpdateACMI();
    }
    state.SetLabel(std::to_string(ACMIRecordingTime / 5) + " frames written");
    tearDown();
}

}  // namespace

BENCHMARK(BM_ACMIPlainFrame)->Arg(100)->Arg(1000)->Arg(3998)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ACMISamplingFrame)->Arg(100)->Arg(1000)->Arg(3998)->Unit(benchmark::kMicrosecond);
