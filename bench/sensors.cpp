// The sensor sweeps (UpdateSensors) over a full plane store: 3999 live planes,
// of which N (200 to 3200) fly in four-plane enemy flights filed in the 5 x 5
// zone cells around the player, placed by a seeded generator; the rest have
// no flight. Beside it, a bare pass that reads the same planes' positions,
// and BuildShootList from a full contact list of 150. A frame is 20 ms.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "ai/zones.h"
#include "avionics/views.h"
#include "avionics/contacts.h"
#include "avionics/rwr.h"
#include "avionics/shootlist.h"
#include "avionics/target.h"
#include "cockpit/dispcmd.h"
#include "cockpit/hudvars.h"
#include "core/datapath.h"
#include "core/memory.h"
#include "render/ss.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/sides.h"
#include "sim/world.h"
#include "sim/wpalien.h"

[[maybe_unused]] const bool twoSides = [] {
    SideCount = 2;
    for (int a = 0; a < NUM_ALLEGIANCES; ++a) SideMembership[a == 0 ? 0 : 1][a] = 1;
    SideRelation[0][1] = SideRelation[1][0] = RELATION_ENEMY;
    PlayerSide = 0;
    return true;
}();

namespace {

std::int16_t oneShape(const char*) { return 0; }
void noCall(std::int16_t) {}
void noSequence(std::int16_t, int) {}
const SuperShapeCallRedirect shapes = {oneShape, noCall, noCall, noSequence};

constexpr std::int32_t CENTRE = (6 << 24) + (1 << 23);  // the middle of cell (6, 6)
constexpr std::int32_t HIGH = -25000 * 32;               // 25,000 ft: no terrain test

std::vector<ObjectId> sweptPlanes;

// The world: the player (plane 0, its own flight) and `swept` planes in
// flights of four around it; planes up to 3998 live without a flight.
void buildWorld(int swept) {
    BuildSineTables();
    SsCallRedirect = &shapes;
    AllocPlaneTable();
    AllocPlanes();
    ResetPlanes();
    AllocFlightStore(WORLD_FLIGHTS + 1);
    InitZones();
    ResetRWR();
    ResetTargetMasking();
    CameraEye = {CENTRE, HIGH, CENTRE};
    radarRange = 40;
    radarRangeMetres = 1.0e6;  // every filed flight passes the horizontal limit
    PlayerAllegiance = 0;
    std::mt19937 random(71);
    std::uniform_int_distribution<std::int32_t> spread(-(5 << 23) + 1, (5 << 23) - 1);  // +-2.5 cells
    std::uniform_int_distribution<std::int32_t> height(-40000 * 32, -20000 * 32);
    auto flightOf = [](std::uint8_t allegiance, ObjectId first, int members, const IntVector& at) {
        Flight* flight = AllocFlight();
        flight->id = static_cast<std::int16_t>(flight->slot);
        if (numflights <= flight->id) numflights = static_cast<std::int16_t>(flight->id + 1);
        flight->allegiance = allegiance;
        flight->active = 1;
        flight->mode = 9;
        for (ObjectId& m : flight->members) m = -1;
        for (int i = 0; i < members; ++i) {
            Plane* plane = GetPlane(static_cast<ObjectId>(first + i));
            plane->flight = flight->id;
            plane->pos = {at.x + 2000 * i, at.y, at.z};
            flight->members[i] = static_cast<ObjectId>(first + i);
        }
        flight->memberCount = static_cast<std::uint8_t>(members);
        flight->pos[0] = at.z * WORLD_UNITS_TO_METRES;
        flight->pos[1] = at.x * WORLD_UNITS_TO_METRES;
        flight->pos[2] = at.y * WORLD_UNITS_TO_METRES;
    };
    for (ObjectId id = 0; id < DUMMY_PLANE_ID; ++id) CreatePlane(id, 0, id == 0 ? 0 : 1, 0, 0, 0, 0);
    PlayerPlaneId = 0;
    GetPlane(0)->radarOn = 1;  // the plane radar's sightings need an emitting radar
    flightOf(0, 0, 1, IntVector{CENTRE, HIGH, CENTRE});
    sweptPlanes.clear();
    for (int f = 0; f < swept / 4; ++f) {
        const auto first = static_cast<ObjectId>(1 + 4 * f);
        flightOf(1, first, 4, IntVector{CENTRE + spread(random), height(random), CENTRE + spread(random)});
        for (int i = 0; i < 4; ++i) sweptPlanes.push_back(static_cast<ObjectId>(first + i));
    }
    for (std::int16_t id = 0; id < numflights; ++id) ZoneFlight(id);
    SwapFlightZones();
}

void tearDown() {
    FreeFlightStore();
    FreePlanes();
    SsCallRedirect = nullptr;
    PlayerPlaneId = -1;
}

void BM_UpdateSensors(benchmark::State& state) {
    buildWorld(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        UpdateSensors();
        benchmark::DoNotOptimize(ContactCount);
    }
    state.counters["contacts"] = ContactCount;
    state.counters["ns_per_swept_plane"] =
        benchmark::Counter(static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate |
                                                                    benchmark::Counter::kInvert);
    state.SetComplexityN(state.range(0));
    tearDown();
}
BENCHMARK(BM_UpdateSensors)->RangeMultiplier(2)->Range(200, 3200)->Complexity()->Unit(benchmark::kMicrosecond);

// The same planes' positions read through their flights' zone cells: the floor under the sweeps.
void BM_BarePositionPass(benchmark::State& state) {
    buildWorld(static_cast<int>(state.range(0)));
    const Plane* player = GetPlane(PlayerPlaneId);
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (int r = 4; r <= 8; ++r)
            for (int c = 4; c <= 8; ++c)
                for (const Flight* f = GetFlightZone(r, c)->head; f != nullptr; f = NextZonedFlight(f))
                    for (ObjectId id : f->members)
                        if (const Plane* plane = GetPlane(id))
                            sum += (static_cast<std::int64_t>(plane->pos.x) - player->pos.x) +
                                   (static_cast<std::int64_t>(plane->pos.z) - player->pos.z);
        benchmark::DoNotOptimize(sum);
    }
    state.SetComplexityN(state.range(0));
    tearDown();
}
BENCHMARK(BM_BarePositionPass)->RangeMultiplier(2)->Range(200, 3200)->Complexity()->Unit(benchmark::kMicrosecond);

// A radar-missile list built from a full contact list of 150 enemy planes.
void BM_BuildShootList(benchmark::State& state) {
    buildWorld(3200);
    Plane* player = GetPlane(PlayerPlaneId);
    player->stations[0].weaponType = 6;  // AIM120C
    player->selectedStation = 0;
    hudmode = 3;
    ResetShootLists();
    SelectShootListWeapon();
    ClearContacts();
    for (ObjectId id = 1; id <= CONTACT_POOL; ++id) AddContact(CONTACT_PLANES, id, GetPlane(id), IntVector{}, 1, CONTACT_RADAR);
    for (auto _ : state) {
        BuildShootList();
        benchmark::DoNotOptimize(CurrentShootList->count);
    }
    tearDown();
}
BENCHMARK(BM_BuildShootList)->Unit(benchmark::kMicrosecond);

// Masking over a hill: a world of sea, hill, sea tiles (our red1000 tile
// shapes from the build folder), the eye low west of the hill and the plane
// low east of it. HasLineOfSight runs the terrain test on every call;
// IsTargetMasked tests once in 20 calls (its counters) and counts down otherwise.
std::string be32(std::int32_t v) {
    std::string s(4, '\0');
    for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((static_cast<std::uint32_t>(v) >> shift) & 0xFF);
    return s;
}
std::string le32(std::int32_t v) {
    std::string s;
    for (int shift = 0; shift < 32; shift += 8) s += static_cast<char>((static_cast<std::uint32_t>(v) >> shift) & 0xFF);
    return s;
}

bool loadHillWorld() {
    setenv("KBT", Q71_BINARY_DIR, 1);
    resetBaseDir();
    emmInit();
    SsCallRedirect = nullptr;
    ssClose();
    ssInitialise();
    ReleaseWorlds();
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "q71-bench-hill";
    std::filesystem::create_directories(dir);
    const char* const tiles[] = {"sea", "land_a", "beach", "coast", "hill"};
    std::string env = "ENV1" + be32(3) + be32(1);
    for (int kind : {0, 4, 0}) env += std::string{static_cast<char>(kind), '\0'};
    std::string asc = "5\r\n", table, index, block;
    for (int t = 0; t < 5; ++t) {
        asc += std::string(tiles[t]) + "\r\n0\r\n";
        table += le32(1) + le32(t);
        index += le32(static_cast<std::int32_t>(block.size()));
        block += std::string(tiles[t]) + '\0';
    }
    const std::string lst = "LST1" + table + le32(5) + index + le32(static_cast<std::int32_t>(block.size())) + block;
    for (auto [name, bytes] : {std::pair<const char*, const std::string*>{"w.env", &env}, {"w.asc", &asc}, {"w.lst", &lst}})
        std::ofstream(dir / name, std::ios::binary) << *bytes;
    LoadWorldFiles((dir / "w").string().c_str(), nullptr);
    return WorldCount > 0;
}

void hillScene() {
    buildWorld(200);
    loadHillWorld();  // the terrain's collision surfaces are found only without the shape redirect
    constexpr std::int32_t mid = 1024;
    CameraEye = {mid * 256, -50 * 256, mid * 256};
    GetPlane(1)->pos = {5 * mid * 256, -48 * 256, mid * 256};
}

void leaveHillScene() {
    ReleaseWorlds();
    ssClose();
    SsCallRedirect = &shapes;
    tearDown();
}

void BM_HasLineOfSightOverAHill(benchmark::State& state) {
    hillScene();
    int clear = 0;
    for (auto _ : state) clear += HasLineOfSight(1, &CameraEye);
    benchmark::DoNotOptimize(clear);
    state.counters["clear"] = clear;
    leaveHillScene();
}
BENCHMARK(BM_HasLineOfSightOverAHill);

void BM_IsTargetMaskedOverAHill(benchmark::State& state) {
    hillScene();
    int masked = 0;
    for (auto _ : state) masked += IsTargetMasked(1);
    benchmark::DoNotOptimize(masked);
    leaveHillScene();
}
BENCHMARK(BM_IsTargetMaskedOverAHill);

}  // namespace
