// The radar warning receiver: a refresh report (AddToRWR of a listed plane)
// in a full list of 50 beside a bare scan of 50 records for the same
// identifier, and a frame's worth of work: 400 refreshes and one UpdateRWR
// with 50 entries (planes and radar missiles homing on the player), the
// jammer on and EMCON 5. A frame is 20 ms.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "avionics/rwr.h"
#include "avionics/views.h"
#include "cockpit/hudvars.h"
#include "cockpit/legacymfd.h"
#include "core/fixmath.h"
#include "core/gametime.h"
#include "render/ss.h"
#include "sim/gamestate.h"
#include "sim/sides.h"
#include "sim/weapons.h"
#include "sim/weapontypes.h"
#include "sim/wpalien.h"

namespace {

std::int16_t oneShape(const char*) { return 0; }
void noCall(std::int16_t) {}
void noSequence(std::int16_t, int) {}
const SuperShapeCallRedirect shapes = {oneShape, noCall, noCall, noSequence};

constexpr std::int32_t CENTRE = (6 << 24) + (1 << 23);
constexpr ObjectId PLAYER = 0;

// The listed emitters, reported again round-robin.
struct Report {
    std::uint8_t type;
    ObjectId id;
};
Report reports[RWR_ENTRIES];
int reportCount = 0;

// The player and planes 1-50 (enemies 2048 feet apart to the east); with
// `missiles`, planes 1-30 and 20 radar missiles homing on the player.
void buildWorld(bool missiles) {
    BuildSineTables();
    SsCallRedirect = &shapes;
    SideCount = 2;
    for (int a = 0; a < NUM_ALLEGIANCES; ++a) SideMembership[a == 0 ? 0 : 1][a] = 1;
    SideRelation[0][1] = SideRelation[1][0] = RELATION_ENEMY;
    PlayerSide = 0;
    AllocPlaneTable();
    AllocPlanes();
    ResetPlanes();
    InitWeaponLists();
    CreatePlane(PLAYER, 0, 0, 0, 0, 0, 0);
    PlayerPlaneId = PLAYER;
    PlayerAllegiance = 0;
    GetPlane(PLAYER)->pos = {CENTRE, -25000 * 32, CENTRE};
    CurrentCameraRecord().EyeCoarse = {CENTRE >> 8, (-25000 * 32) >> 8, CENTRE >> 8};
    ResetRWR();
    reportCount = 0;
    const int planes = missiles ? 30 : 50;
    for (ObjectId id = 1; id <= planes; ++id) {
        CreatePlane(id, 0, 1, 0, 0, 0, 0);
        GetPlane(id)->pos = {CENTRE + id * 65536, -25000 * 32, CENTRE};
        AddToRWR(RWR_AIRCRAFT, id, 3);
        reports[reportCount++] = {RWR_AIRCRAFT, id};
    }
    for (int i = 0; missiles && i < 20; ++i) {
        Weapon* w = AllocWeapon();
        w->type = WEAPON_TYPE_AIM120C;
        w->target = PLAYER;
        w->pos = {CENTRE + (i + 1) * 65536, -25000 * 32, CENTRE + 65536};
        AddToRWR(RWR_RADAR_MISSILE, w->permanentId, 0);
        reports[reportCount++] = {RWR_RADAR_MISSILE, w->permanentId};
    }
}

void BM_AddToRWRRefresh(benchmark::State& state) {
    buildWorld(false);
    ObjectId id = 1;
    for (auto _ : state) {
        AddToRWR(RWR_AIRCRAFT, id, RWR_KEEP_MODE);
        id = static_cast<ObjectId>(id % 50 + 1);
    }
    benchmark::DoNotOptimize(RWRUsed);
}
BENCHMARK(BM_AddToRWRRefresh);

// The yardstick: a walk over the 50 pool records for the same identifier.
void BM_BareScan50(benchmark::State& state) {
    buildWorld(false);
    ObjectId id = 1;
    for (auto _ : state) {
        const RWREntry* found = nullptr;
        for (const RWREntry& e : RWRPool)
            if (e.type == RWR_AIRCRAFT && e.identifier == id) found = &e;
        benchmark::DoNotOptimize(found);
        id = static_cast<ObjectId>(id % 50 + 1);
    }
}
BENCHMARK(BM_BareScan50);

void BM_FrameOf400ReportsAndUpdate(benchmark::State& state) {
    buildWorld(true);
    LegacyMFD.ecmFlag = 1;
    EMCON = 5;
    FrameTicks = 1;
    for (auto _ : state) {
        for (int n = 0; n < 400; ++n) {
            const Report& r = reports[n % reportCount];
            AddToRWR(r.type, r.id, RWR_KEEP_MODE);
        }
        UpdateRWR();
    }
    state.counters["entries"] = RWRCount;
    state.counters["jammed"] = JamListCount;
}
BENCHMARK(BM_FrameOf400ReportsAndUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
