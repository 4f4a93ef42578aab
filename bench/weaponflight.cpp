// The weapons pass: UpdateWeapons over N = 1 to 997 guided missiles at moving
// planes, free-fall bombs and gun shells, against a bare pass that only moves
// the same records along their velocity; the missile message's receiver
// for 997 known weapons a frame; and each impact predictor per call. The world is a 64 x 64 map without tiles
// (only the sea ends weapons); shape calls go to a do-nothing redirect. The
// salvo is launched again, outside the timing, every 200 passes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "ai/zones.h"
#include "bench/quietworld.h"
#include "core/gametime.h"
#include "net/commain.h"
#include "net/netmsg.h"
#include "net/netweapon.h"
#include "render/ss.h"
#include "sim/gamestate.h"
#include "sim/predict.h"
#include "sim/stations.h"
#include "sim/weaponflight.h"
#include "sim/weapons.h"
#include "sim/weapontypes.h"
#include "sim/world.h"
#include "sim/wpalien.h"

namespace {

constexpr int SIDE = 64;
// This works out to 32 * 524,288 = 16,777,216 world units, and it is used on both x and z.
constexpr std::int32_t CENTRE = SIDE / 2 * (1 << 19);
constexpr int TARGETS = 16;
// This is the number of UpdateWeapons passes allowed before the salvo is launched again.
constexpr int RELAUNCH_PASSES = 200;


void prepareWorld() {
    SsCallRedirect = &quietworld::quietShapes;
    quietworld::InstallEmptyWorld(SIDE);
    // Type 1 is the shell and type 36 the bomb launched below. Every instance entry of these two
    // types and of type 6 is set to 1.
    for (int type : {1, 6, 36})
        for (std::int16_t& instance : WeaponTypeTable[type].instances) instance = 1;
    // With no player plane and no network game, weapons are updated only as local objects.
    PlayerPlaneId = -1;
    NetGameActive = 0;
    Paused = 0;
    FrameTicks = 1;
    FrameSeconds = 0.02;
    // The plane tables are allocated only once per process, but ResetPlanes and the target setup
    // below run on every call.
    static bool planes = false;
    if (!planes) {
        AllocPlaneTable();
        AllocPlanes();
        planes = true;
    }
    ResetPlanes();
    // Target id sits 8000 + 500 * id metres north of the centre and 300 * (id - 8) metres east,
    // 6000 m up, moving at -150 north and 100 east. For example, id 0 is 8000 m north and 2400 m
    // west. The integer pos repeats the same place in world units, with east as x and north as z.
    for (int id = 0; id < TARGETS; ++id) {
        Plane* plane = GetPlaneSlot(static_cast<ObjectId>(id));
        *plane = Plane{};
        plane->id = static_cast<ObjectId>(id);
        plane->shape = -1;
        const double north = CENTRE * WORLD_UNITS_TO_METRES + 8000 + 500 * id;
        const double east = CENTRE * WORLD_UNITS_TO_METRES + 300 * (id - TARGETS / 2);
        plane->fmPosition = Vector3{north, east, -6000};
        plane->fmWorldVelocity = Vector3{-150, 100, 0};
        plane->pos = IntVector{static_cast<std::int32_t>(east * METRES_TO_WORLD_UNITS),
                               static_cast<std::int32_t>(-6000 * METRES_TO_WORLD_UNITS),
                               static_cast<std::int32_t>(north * METRES_TO_WORLD_UNITS)};
    }
    InitZones();
}

enum Kind { GUIDED, BOMBS, SHELLS };

void launchSalvo(Kind kind, int n) {
    // The weapon lists are emptied first, so every salvo starts from an empty store.
    InitWeaponLists();
    for (int i = 0; i < n; ++i) {
        // Weapons are laid out in rows of 32, spaced 2000 units apart. For example, i = 33 lands
        // at CENTRE + 2000 on both x and z. Guided weapon i is aimed at target i % 16.
        const std::int32_t x = CENTRE + (i % 32) * 2000, z = CENTRE + (i / 32) * 2000;
        switch (kind) {
        case GUIDED:
            CreateWeapon(x, -571500, z, 0, 0, 0, 600, WEAPON_TYPE_AIM120C, static_cast<ObjectId>(i % TARGETS), -1, 0);
            break;
        case BOMBS: CreateWeapon(x, -571500, z, 0, 0x1000, 0, 500, 36, -1, -1, 0); break;
        case SHELLS: CreateWeapon(x, -571500, z, 0, 0x2000, 0, 500, 1, -1, -1, 0); break;
        }
    }
}

void runPasses(benchmark::State& state, Kind kind) {
    prepareWorld();
    const int n = static_cast<int>(state.range(0));
    launchSalvo(kind, n);
    int passes = 0;
    for (auto _ : state) {
        UpdateWeapons();
        // Every 200th pass the salvo is launched again with timing paused, so the timed passes
        // keep a full salvo and launch costs stay out of the figure.
        if (++passes == RELAUNCH_PASSES) {
            state.PauseTiming();
            launchSalvo(kind, n);
            passes = 0;
            state.ResumeTiming();
        }
    }
    // N is the salvo size, so the oN fit and the items per second count weapon updates.
    state.SetComplexityN(n);
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_UpdateWeaponsGuided(benchmark::State& state) { runPasses(state, GUIDED); }
BENCHMARK(BM_UpdateWeaponsGuided)->Arg(1)->Arg(100)->Arg(997)->Complexity(benchmark::oN);
void BM_UpdateWeaponsBombs(benchmark::State& state) { runPasses(state, BOMBS); }
BENCHMARK(BM_UpdateWeaponsBombs)->Arg(1)->Arg(100)->Arg(997)->Complexity(benchmark::oN);
void BM_UpdateWeaponsShells(benchmark::State& state) { runPasses(state, SHELLS); }
BENCHMARK(BM_UpdateWeaponsShells)->Arg(1)->Arg(100)->Arg(997)->Complexity(benchmark::oN);

// The least work of a pass: every live record moved along its heading, pitch
// and speed.
void BM_BarePass(benchmark::State& state) {
    prepareWorld();
    const int n = static_cast<int>(state.range(0));
    // The guided salvo is launched once and never again, since the bare pass only moves records.
    launchSalvo(GUIDED, n);
    for (auto _ : state) {
        quietworld::BareWeaponPass();
        benchmark::ClobberMemory();
    }
    state.SetComplexityN(n);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_BarePass)->Arg(1)->Arg(100)->Arg(997)->Complexity(benchmark::oN);

// One frame of missile messages: an update for each of 997 weapons another
// player simulates, already known here.
void BM_ReceiveNetMissileFrame(benchmark::State& state) {
    prepareWorld();
    InitWeaponLists();
    // With the local id 1 and sender 2, every message arrives from another player.
    NetGameActive = 1;
    CommsInfo.localId = 1;
    NetSender = 2;
    const int n = static_cast<int>(state.range(0));
    std::vector<std::vector<std::uint8_t>> messages;
    for (int i = 0; i < n; ++i) {
        // The 31-byte message is built as follows: byte 0 is the type; bytes 1-4, 5-8 and 9-12
        // hold x, y and z low byte first; bytes 19-20 hold the id low byte first; bytes 21-22 are
        // 0xFF, byte 23 is the weapon type and byte 24 is 100.
        std::vector<std::uint8_t> b(31, 0);
        b[0] = NET_MISSILE_TYPE;
        const std::int32_t x = CENTRE + i * 100, y = -500000, z = CENTRE;
        for (int k = 0; k < 4; ++k) {
            b[1 + k] = static_cast<std::uint8_t>(x >> (8 * k));
            b[5 + k] = static_cast<std::uint8_t>(y >> (8 * k));
            b[9 + k] = static_cast<std::uint8_t>(z >> (8 * k));
        }
        // Message i carries the id FIRST_WEAPON_ID + FIRST_WEAPON_RECORD + i.
        const int id = FIRST_WEAPON_ID + FIRST_WEAPON_RECORD + i;
        b[19] = static_cast<std::uint8_t>(id);
        b[20] = static_cast<std::uint8_t>(id >> 8);
        b[21] = b[22] = 0xFF;
        b[23] = WEAPON_TYPE_AIM120C;
        b[24] = 100;
        messages.push_back(b);
    }
    // One untimed round is run first so that every weapon is already known when the timed loop
    // starts.
    for (const auto& m : messages) ReceiveNetMissile(ByteReader(m.data(), m.size()), -1);
    for (auto _ : state) {
        for (const auto& m : messages) ReceiveNetMissile(ByteReader(m.data(), m.size()), -1);
    }
    NetGameActive = 0;
    state.SetComplexityN(n);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ReceiveNetMissileFrame)->Arg(100)->Arg(997)->Complexity();

// ---- the predictors, one call each ----

// The player's plane 6000 m up over the centre, flying north at 250 m/s.
Plane* predictorShooter() {
    prepareWorld();
    InitWeaponLists();
    // The shooter uses slot 16, just past the 16 targets, so targets 0 to 15 stay in place.
    Plane* plane = GetPlaneSlot(TARGETS);
    *plane = Plane{};
    plane->id = TARGETS;
    plane->shape = -1;
    // Setting east equal to north puts the shooter at CENTRE on both axes.
    const double north = CENTRE * WORLD_UNITS_TO_METRES, east = north;
    plane->fmPosition = Vector3{north, east, -6000};
    plane->fmWorldVelocity = Vector3{250, 0, 0};
    plane->pos = IntVector{static_cast<std::int32_t>(east * METRES_TO_WORLD_UNITS),
                           static_cast<std::int32_t>(-6000 * METRES_TO_WORLD_UNITS),
                           static_cast<std::int32_t>(north * METRES_TO_WORLD_UNITS)};
    plane->selectedStation = 0;
    PlayerPlaneId = plane->id;
    ResetImpactPredictor();
    return plane;
}

void BM_CalcBombImpact(benchmark::State& state) {
    const Plane* plane = predictorShooter();
    double out[3];
    for (auto _ : state) {
        CalcBombImpact(out, plane->id, 36);
        benchmark::DoNotOptimize(out);
    }
    // PlayerPlaneId is cleared again, so benchmarks that run later see no player plane.
    PlayerPlaneId = -1;
}
BENCHMARK(BM_CalcBombImpact);

void BM_PredictBombImpactPoint(benchmark::State& state) {
    predictorShooter();
    std::int16_t point[2];
    for (auto _ : state) benchmark::DoNotOptimize(PredictBombImpactPoint(36, point));
    PlayerPlaneId = -1;
}
BENCHMARK(BM_PredictBombImpactPoint);

void BM_PredictTimeOfFlight(benchmark::State& state) {
    const Plane* plane = predictorShooter();
    // The missile starts at the shooter's position, belongs to the shooter and is aimed at target
    // 0.
    Weapon* missile = CreateWeapon(plane->pos.x, plane->pos.y, plane->pos.z, 0, 0, 0, 600, WEAPON_TYPE_AIM120C, 0,
                                   plane->id, 0);
    for (auto _ : state) benchmark::DoNotOptimize(PredictTimeOfFlight(missile));
    PlayerPlaneId = -1;
}
BENCHMARK(BM_PredictTimeOfFlight);

void BM_PredictGunImpact(benchmark::State& state) {
    predictorShooter();
    std::int16_t point[2];
    // Target 0 is some 8 km off: the shell flies its whole programme (151 steps).
    for (auto _ : state) benchmark::DoNotOptimize(PredictGunImpact(0, point));
    PlayerPlaneId = -1;
}
BENCHMARK(BM_PredictGunImpact);

void BM_SearchTargetLead(benchmark::State& state) {
    // No world setup is needed here. The shooter is at the origin 6000 m up, and the target starts
    // 10 km north at the same height.
    const Vector3 shooter{0, 0, -6000};
    // Arg 0: a target 10 km off receding at 300 m/s; 1: one too fast, 1000 steps.
    const Vector3 velocity{state.range(0) ? 1200.0 : 300.0, 50, 0};
    IntVector world{};
    for (auto _ : state) benchmark::DoNotOptimize(SearchTargetLead(shooter, Vector3{10000, 0, -6000}, velocity, world));
}
BENCHMARK(BM_SearchTargetLead)->Arg(0)->Arg(1);

}  // namespace
