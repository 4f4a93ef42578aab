// Explosions and debris: SpawnPlaneDebris of an explosion type of 20 pieces
// (a building's, whose pieces scatter, and a plane's), and the weapons pass
// over a store full of debris (997 pieces in flight) against the bare pass
// that only moves the same records. The world is a 64 x 64 map without tiles;
// shape and sound calls do nothing.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "ai/zones.h"
#include "avionics/views.h"
#include "bench/quietworld.h"
#include "core/fixmath.h"
#include "core/gametime.h"
#include "render/ss.h"
#include "sim/cg_targ.h"
#include "sim/colldata.h"
#include "sim/explosion.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/weaponflight.h"
#include "sim/weapons.h"
#include "sim/weapontypes.h"
#include "sim/world.h"
#include "sim/wpalien.h"

namespace {

constexpr int SIDE = 64;
constexpr std::int32_t CENTRE = SIDE / 2 * (1 << 19);
constexpr int PIECES = EXPLOSION_PROJECTILES;
constexpr int STORE = MAX_WEAPONS - 3;  // weapons that can live at once
constexpr int RELAUNCH_PASSES = 100;
constexpr ObjectId ELEMENT = FIRST_STATIC_ID;

Static element{};

void prepareWorld() {
    SsCallRedirect = &quietworld::quietShapes;
    quietworld::InstallEmptyWorld(SIDE);
    for (int type = DEBRIS_FIRST_TYPE; type < DEBRIS_FIRST_TYPE + DEBRIS_TYPES; ++type)
        for (std::int16_t& instance : WeaponTypeTable[type].instances) instance = 1;
    PlayerPlaneId = -1;
    NetGameActive = 0;
    Paused = 0;
    FrameTicks = 1;
    FrameSeconds = 0.02;
    CameraEye = IntVector{CENTRE, -600000, CENTRE};
    // Twenty pieces of every debris kind but the two heavy ones, in the
    // building band and in the plane band.
    for (int type : {EXPLO_BL_M, EXPLO_AC_M}) {
        ExplosionType& e = ExplosionTypes[type];
        e = ExplosionType{};
        e.projectileCount = PIECES;
        for (int i = 0; i < PIECES; ++i)
            e.projectiles[i] = DebrisProjectile{static_cast<std::uint8_t>(DEBRIS_FIRST_TYPE + 12 + i), {0, 0, 0},
                                                300, 300};
        e.pitchBase = 30;
        e.pitchSpread = -50;
        e.generationLimit = 2;
    }
    std::memset(StaticExplosionType, EXPLO_BL_M, sizeof StaticExplosionType);
    std::memset(PlaneExplosionType, EXPLO_AC_M, sizeof PlaneExplosionType);
    element = Static{};
    element.id = ELEMENT;
    element.kind = 1;
    element.pos = CameraEye;
    StaticElements = &element;
    StaticCount = 1;
    static bool planes = false;
    if (!planes) {
        AllocPlaneTable();
        AllocPlanes();
        planes = true;
    }
    ResetPlanes();
    Plane* plane = GetPlaneSlot(1);
    *plane = Plane{};
    plane->id = 1;
    plane->flight = -1;
    plane->shape = -1;
    plane->pos = CameraEye;
    plane->heading = 0x2000;
    plane->fmValues[0] = 250.0f;
    InitZones();
    InitWeaponLists();
}

void spawn(benchmark::State& state, ObjectId exploding) {
    prepareWorld();
    const IntVector at = CameraEye;
    int spawns = 0;
    for (auto _ : state) {
        // Below the crowd mark, so the building throws all 20 pieces.
        ShrapnelCount = 0;
        SpawnPlaneDebris(at, -1, 0, exploding, 90, -1);
        if (++spawns == STORE / PIECES) {
            state.PauseTiming();
            InitWeaponLists();
            spawns = 0;
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations() * PIECES);
}

void BM_SpawnPlaneDebrisBuilding20(benchmark::State& state) { spawn(state, ELEMENT); }
BENCHMARK(BM_SpawnPlaneDebrisBuilding20);
void BM_SpawnPlaneDebrisPlane20(benchmark::State& state) { spawn(state, 1); }
BENCHMARK(BM_SpawnPlaneDebrisPlane20);

// The store filled by explosions of 20 pieces high over the map.
void fillWithDebris() {
    InitWeaponLists();
    for (int n = 0; n < STORE / PIECES; ++n) {
        const IntVector at{CENTRE + (n % 8) * 40000, -900000, CENTRE + (n / 8) * 40000};
        SpawnPlaneDebris(at, -1, 0, -1, 90, EXPLO_AC_M);
    }
}

void BM_UpdateWeaponsFullOfDebris(benchmark::State& state) {
    prepareWorld();
    fillWithDebris();
    const int live = CountLiveWeapons();
    int passes = 0;
    for (auto _ : state) {
        UpdateWeapons();
        RemoveDeadWeapons();
        if (++passes == RELAUNCH_PASSES) {
            state.PauseTiming();
            fillWithDebris();
            passes = 0;
            state.ResumeTiming();
        }
    }
    state.counters["pieces"] = live;
    state.SetItemsProcessed(state.iterations() * live);
}
BENCHMARK(BM_UpdateWeaponsFullOfDebris);

// The least work of a pass over the same pieces: each moved along its
// heading, pitch and speed.
void BM_BareDebrisPass(benchmark::State& state) {
    prepareWorld();
    fillWithDebris();
    const int live = CountLiveWeapons();
    for (auto _ : state) {
        quietworld::BareWeaponPass();
        benchmark::ClobberMemory();
    }
    state.counters["pieces"] = live;
    state.SetItemsProcessed(state.iterations() * live);
}
BENCHMARK(BM_BareDebrisPass);

}  // namespace
