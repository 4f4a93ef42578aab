// The computer pilots' combat behaviours per world pass on our level
// (red1000), run from the build folder: the level data and the default
// mission loaded as the game loads them, N planes (1, 100, 1000) in
// four-plane flights from a fixed seed, spread over 40 km around the
// mission's first live ground unit (its zone cells), all in one family:
// intercepting a point 150 km away, patrolling a waypoint, an AGM65G run
// (the line of sight to the target each pass), a bomb run (the bomb's impact
// predicted each pass) and a helicopter gun attack; cruising is the
// yardstick. One pass is every plane's UpdatePlaneAI, then every plane's
// StepGeneralFlightModel, as the world update runs them. The mixed store
// holds 3998 planes, 10 percent on an AGM65G run and the rest cruising,
// against the flight cycle's 4 ms a pass. Counters: the share of planes still
// in the family's mode at the end, and the stores released (gun rounds
// included) over the run; the planes are put back every 10 s.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <strings.h>

#include "ai/aimode.h"
#include "ai/groundattack.h"
#include "ai/placeplane.h"
#include "ai/planeai.h"
#include "bench/builtworld.h"
#include "core/gametime.h"
#include "core/vecmath.h"
#include "flight/genflight.h"
#include "flight/planetype.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/loadworld.h"
#include "sim/objects.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"

namespace {

constexpr std::uint8_t F16 = 2;
constexpr double SPREAD = 20000.0;    // m either side of the target unit
const double LAG = 1.0 - std::exp(-6.666667 * 0.02);

enum Family { CRUISE, INTERCEPT, PATROL, MISSILE_RUN, BOMB_RUN, HELICOPTER_ATTACK, MIXED };

ObjectId targetUnit = -1;
Vector3 targetAt{};
std::uint8_t sides[2] = {0, 1};

// The A10's row (the F16's when the table has none).
std::uint8_t attackType() {
    for (int i = 0; i < PLANE_TYPE_COUNT; ++i)
        if (PlaneTypeTable[i].name && strcasecmp(PlaneTypeTable[i].name, "a10") == 0) return static_cast<std::uint8_t>(i);
    return F16;
}

int helicopterType() {
    for (int i = 0; i < PLANE_TYPE_COUNT; ++i)
        if (PlaneTypeTable[i].role == ROLE_HELICOPTER) return i;
    return F16;
}

void start() {
    static bool started = false;
    if (started) return;
    started = true;
    builtworld::LoadWorldAndDefaultPlayer();
    LoadMissionData();
    for (ObjectId id = FIRST_GBASED_ID; id < FIRST_GBASED_ID + numGBased; ++id) {
        const GBased* unit = GetGBased(id);
        if (!unit || (unit->status & (GBASED_DESTROYED | GBASED_FREE))) continue;
        targetUnit = id;
        GetObjectMetres(*unit, targetAt);
        sides[1] = unit->allegiance;
        break;
    }
    for (std::int16_t f = 0; f < numflights; ++f)
        if (const Flight* flight = GetFlightSlot(f); flight && flight->mode && flight->allegiance != sides[1]) {
            sides[0] = flight->allegiance;
            break;
        }
}

// `count` planes in four-plane flights of the family (for MIXED: every
// tenth flight on an AGM65G run, the rest cruising).
void populate(int count, Family family) {
    ResetPlanes();
    ResetFlightStore();
    PlayerPlaneId = -1;
    PlayerFlightId = -1;
    std::mt19937 random(68);
    std::uniform_real_distribution<double> spread(-SPREAD, SPREAD), height(1500.0, 4000.0),
        course(0.0, 6.283185307179586);
    const int heli = helicopterType();
    for (int first = 0; first < count; first += 4) {
        Family kind = family;
        if (family == MIXED) kind = (first / 4) % 10 == 0 ? MISSILE_RUN : CRUISE;
        const std::uint8_t type = kind == HELICOPTER_ATTACK ? static_cast<std::uint8_t>(heli) : attackType();
        std::uint8_t mode = AI_CRUISING;
        if (kind == INTERCEPT) mode = AI_INTERCEPTING_FLIGHT;
        if (kind == PATROL) mode = AI_PATROLLING;
        if (kind == MISSILE_RUN || kind == BOMB_RUN || kind == HELICOPTER_ATTACK) mode = AI_ATTACKING_VEHICLES;
        Flight* flight = AllocFlight();
        if (!flight) break;
        flight->id = static_cast<std::int16_t>(flight->slot);
        if (flight->id >= numflights) numflights = static_cast<std::int16_t>(flight->id + 1);
        flight->mode = mode;
        flight->active = 1;
        flight->mission = -1;
        flight->planeType = type;
        flight->allegiance = sides[0];
        flight->formation = 1;
        flight->attackerFlight = flight->tankerFlight = flight->escortedFlight = -1;
        flight->targetKind = TARGET_NONE;
        flight->targetId = -1;
        flight->homeAirbase = flight->landAirbase = 255;
        for (ObjectId& member : flight->members) member = -1;
        const double down = kind == HELICOPTER_ATTACK ? targetAt.z - 150.0 : -height(random);
        const Vector3 at{targetAt.x + spread(random), targetAt.y + spread(random), down};
        const double heading = course(random);
        flight->pos[0] = at.x;
        flight->pos[1] = at.y;
        flight->pos[2] = down;
        flight->targetPos[0] = at.x + 150000.0 * std::cos(heading);
        flight->targetPos[1] = at.y + 150000.0 * std::sin(heading);
        flight->targetPos[2] = -8000.0;
        flight->waypointCount = 1;
        flight->currentWaypoint = 0;
        Waypoint& wp = flight->waypoints[0];
        wp = Waypoint{};
        wp.z = truncToInt32((at.x + 20000.0 * std::cos(heading)) * METRES_TO_EIGHT_FEET);
        wp.x = truncToInt32((at.y + 20000.0 * std::sin(heading)) * METRES_TO_EIGHT_FEET);
        wp.altitude = static_cast<float>(down);
        wp.speedFactor = 1.0f;
        wp.task = TASK_PASS;
        wp.hour = -1;
        flight->strikeWeapon = kind == BOMB_RUN ? 36 : kind == HELICOPTER_ATTACK ? 2 : 15;
        const int members = count - first < 4 ? count - first : 4;
        for (int slot = 0; slot < members; ++slot) {
            const auto id = static_cast<ObjectId>(first + slot);
            CreatePlane(id, type, sides[0], 0, 0, 0, 0);
            Plane* plane = GetPlane(id);
            plane->flight = flight->id;
            SetWingPosition(*plane, slot);
            flight->members[slot] = id;
            const Vector3 place{at.x + 150.0 * slot, at.y, down};
            const double speed = kind == HELICOPTER_ATTACK ? 30.0 : 180.0;
            for (WeaponStation& station : plane->stations) station = WeaponStation{};
            plane->stations[0] = WeaponStation{flight->strikeWeapon, 30000};
            plane->stations[19] = WeaponStation{2, 30000};
            plane->groundTarget = targetUnit;
            PlacePlane(id, place, heading, 0.0, 0.0, speed, 3000.0, mode, 0);
            plane->flags &= static_cast<std::uint16_t>(~PLANE_FLAG_NO_STRIKE_WEAPON);
            plane->aiMode = mode;
            plane->manoeuvre = GA_RUNNING_IN;
        }
        flight->memberCount = static_cast<std::uint8_t>(members);
    }
}

void worldPass(benchmark::State& state, Family family, int count) {
    start();
    populate(count, family);
    FrameTicks = 1;
    FrameSeconds = 0.02;
    int n = 0;
    int released = 0;
    GBased* unit = GetGBased(targetUnit);
    auto countReleases = [&]() {
        for (int id = 0; id < count; ++id)
            if (const Plane* plane = GetPlane(static_cast<ObjectId>(id)))
                released += 30000 - plane->stations[0].count + 30000 - plane->stations[19].count;
    };
    for (auto _ : state) {
        // A weapon homing on the target makes the others drop it: each pass
        // starts with the target free, so every plane keeps attacking.
        if (unit) unit->incomingMissile = nullptr;
        for (int id = 0; id < count; ++id) UpdatePlaneAI(static_cast<std::int16_t>(id));
        for (int id = 0; id < count; ++id) StepGeneralFlightModelFor(static_cast<std::int16_t>(id), LAG, 0.02);
        // Put the planes back every 500 passes (10 s) so the runs stay runs.
        if (++n == 500) {
            state.PauseTiming();
            countReleases();
            populate(count, family);
            n = 0;
            state.ResumeTiming();
        }
    }
    // What the pass flew: the share of planes still in the family's mode and
    // the stores released since the last placing.
    int inMode = 0;
    for (int id = 0; id < count; ++id) {
        const Plane* plane = GetPlane(static_cast<ObjectId>(id));
        if (!plane) continue;
        const Flight* flight = GetFlightSlot(plane->flight);
        if (flight && plane->aiMode == flight->mode) ++inMode;
    }
    countReleases();
    state.counters["inMode"] = count ? double(inMode) / count : 0.0;
    state.counters["released"] = released;
    state.SetComplexityN(count);
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_Cruise(benchmark::State& s) { worldPass(s, CRUISE, static_cast<int>(s.range(0))); }
void BM_Intercept(benchmark::State& s) { worldPass(s, INTERCEPT, static_cast<int>(s.range(0))); }
void BM_Patrol(benchmark::State& s) { worldPass(s, PATROL, static_cast<int>(s.range(0))); }
void BM_MissileRun(benchmark::State& s) { worldPass(s, MISSILE_RUN, static_cast<int>(s.range(0))); }
void BM_BombRun(benchmark::State& s) { worldPass(s, BOMB_RUN, static_cast<int>(s.range(0))); }
void BM_HelicopterAttack(benchmark::State& s) { worldPass(s, HELICOPTER_ATTACK, static_cast<int>(s.range(0))); }
void BM_MixedFullStore(benchmark::State& s) { worldPass(s, MIXED, 3998); }

#define FAMILY(name) BENCHMARK(name)->Arg(1)->Arg(100)->Arg(1000)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond)
FAMILY(BM_Cruise);
FAMILY(BM_Intercept);
FAMILY(BM_Patrol);
FAMILY(BM_MissileRun);
FAMILY(BM_BombRun);
FAMILY(BM_HelicopterAttack);
BENCHMARK(BM_MixedFullStore)->Unit(benchmark::kMillisecond);

}  // namespace
