// The flight models' hot paths: one sub-step of the player's model (load, the
// variant-3 pipeline, store), the table atmosphere of the general flight
// model over a spread of heights, the general flight model's step of one
// plane (straight, turning hard, and turning hard enough to need sub-steps),
// and one world pass of the computer-flown planes (every plane's AI pass, then
// every plane's model step) over stores of 1 to 3998 cruising planes of mixed
// types, as the world update runs it on one thread; the same pass over 1 to
// 800 four-plane flights flying formation on timed routes (half of them low,
// where the steering laws look ahead at the terrain), and the flight update
// of 1 to 800 due abstract flights.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "ai/flightupd.h"
#include "ai/planeai.h"
#include "ai/radio.h"
#include "bench/quietworld.h"
#include "core/gametime.h"
#include "core/vecmath.h"
#include "flight/atmosphere.h"
#include "flight/fmodel.h"
#include "flight/genflight.h"
#include "flight/planetype.h"
#include "render/ss.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/sides.h"
#include "sim/terrain.h"
#include "sim/wpalien.h"

namespace {

void BM_PlayerFlightModelSubStep(benchmark::State& state) {
    FlightModelState s{};
    s.position = {10000.0, 20000.0, -3000.0};
    s.groundLevel = 0.0;
    s.heading = 0.5;
    s.pitch = 0.1;
    s.roll = 0.3;
    s.bodyVelocity = {220.0, 1.0, 5.0};
    s.bodyRates = {0.2, 0.1, 0.02};
    s.fuelMass = 5000.0;
    s.engines[0] = {1, 0, 0.8, 0.0, 0.0, 0.9, 0.0, 0.0};
    s.engines[1] = {1, 0, 0.8, 0.0, 0.0, 0.9, 0.0, 0.0};
    SelectFlightModel(3, s);
    const FlightModelState start = s;
    int n = 0;
    for (auto _ : state) {
        StepFlightModel(0.05, s);
        benchmark::DoNotOptimize(s.position);
        if (++n == 200) {  // keep the flight in its envelope
            s = start;
            n = 0;
        }
    }
}
BENCHMARK(BM_PlayerFlightModelSubStep);

void BM_UpdateAtmosphereOverHeights(benchmark::State& state) {
    std::vector<double> heights;
    for (int i = 0; i < 400; ++i) heights.push_back(-60.0 * i + 50.0);  // 50 m below sea level to 23.9 km
    GeneralFlight = GeneralFlightState{};
    GeneralFlight.speed = 250.0;
    for (auto _ : state) {
        for (double down : heights) {
            GeneralFlight.position.z = down;
            UpdateAtmosphere();
            benchmark::DoNotOptimize(GeneralFlight.mach);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(heights.size()));
}
BENCHMARK(BM_UpdateAtmosphereOverHeights);

constexpr double FRAME = 0.02;
const double LAG = 1.0 - std::exp(-6.666667 * FRAME);

double seaLevel(const Vector3&) { return 0.0; }
void noSequence(std::int16_t, int) {}
void noStatus(std::int16_t) {}
void noCrash(std::int16_t) {}

// The plane store with planes 0 .. count-1 cruising: types cycled through
// the table's fixed-wing rows and helicopters, heights 500-12,000 m and
// headings from a fixed linear congruential sequence, spread over the map.
void fillStore(int count) {
    if (!allyplanes) {
        AllocPlaneTable();
        AllocPlanes();
    }
    ResetPlanes();
    GroundHeightAtHook = seaLevel;
    GenFlightCalls = {noSequence, noStatus, noCrash};
    FrameSeconds = FRAME;
    std::uint32_t seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) / double(1u << 24);
    };
    for (int id = 0; id < count; ++id) {
        Plane* plane = GetPlaneSlot(static_cast<ObjectId>(id));
        *plane = Plane{};
        const int type = (id * 7) % PLANE_TYPE_COUNT;
        const double heading = (next() * 2.0 - 1.0) * 3.14159;
        const double down = -(500.0 + next() * 11500.0);
        const double speed = GetCruiseSpeed(type, down);
        plane->id = static_cast<ObjectId>(id);
        plane->type = static_cast<std::uint8_t>(type);
        plane->typeRow = &PlaneTypeTable[type];
        plane->flags = PLANE_FLAG_ENGINE_WANTED;
        plane->aiMode = 9;
        plane->flight = plane->airTarget = plane->threatPlane = plane->groundTarget = -1;
        plane->elementLeader = plane->refueller = -1;
        plane->shape = -1;
        plane->fuel = PlaneTypeTable[type].internalFuel * 0.6f;
        plane->throttle = 0.6f;
        plane->fmPosition = {200000.0 + next() * 1500000.0, 200000.0 + next() * 1500000.0, down};
        plane->fmHeading = float(heading);
        MakeRotationMatrix(plane->orientation, heading, 0.0, 0.0);
        plane->fmBodyVelocity = {speed, 0.0, 0.0};
        plane->fmWorldVelocity = {speed * std::cos(heading), speed * std::sin(heading), 0.0};
        plane->fmSpeed = float(speed);
        plane->fmGroundSpeed = float(speed);
        plane->fmTrack = float(heading);
    }
}

// One world pass: every plane's AI, then every plane's model (all AI before any move).
void BM_WorldPassOfCruisingPlanes(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    fillStore(count);
    for (auto _ : state) {
        for (int id = 0; id < count; ++id) UpdatePlaneAI(static_cast<std::int16_t>(id));
        for (int id = 0; id < count; ++id) StepGeneralFlightModelFor(static_cast<std::int16_t>(id), LAG, FRAME);
    }
    benchmark::DoNotOptimize(GetPlaneSlot(0)->fmPosition);
    state.SetItemsProcessed(state.iterations() * count);
    state.SetComplexityN(count);
}
BENCHMARK(BM_WorldPassOfCruisingPlanes)->Arg(1)->Arg(100)->Arg(1000)->Arg(3998)->Complexity(benchmark::oN);

// One plane's model step alone: straight and level, a hard turn (80 degrees
// of bank, 0.5 rad/s of pitch: one sub-step) and a turn fast enough to need
// three sub-steps; the plane is put back every 200 frames.
void BM_StepGeneralFlightModel(benchmark::State& state) {
    fillStore(1);
    Plane* plane = GetPlaneSlot(0);
    *plane = Plane{};
    plane->type = 2;  // f16
    plane->typeRow = &PlaneTypeTable[2];
    plane->flags = PLANE_FLAG_ENGINE_WANTED;
    plane->aiMode = 9;
    plane->shape = -1;
    plane->fuel = 2000.0f;
    plane->throttle = 0.7f;
    plane->fmPosition = {500000.0, 500000.0, -3000.0};
    plane->fmBodyVelocity = {200.0, 0.0, 5.0};
    plane->fmSpeed = 200.0f;
    const int kind = static_cast<int>(state.range(0));
    if (kind >= 1) {
        plane->fmRoll = 1.4f;
        plane->pitchRate = plane->pitchRateDemand = kind == 1 ? 0.5f : 30.0f;
    }
    MakeRotationMatrix(plane->orientation, 0.0, 0.0, plane->fmRoll);
    const Plane start = *plane;
    int n = 0;
    for (auto _ : state) {
        StepGeneralFlightModelFor(0, LAG, FRAME);
        benchmark::DoNotOptimize(plane->fmPosition);
        if (++n == 200) {
            *plane = start;
            n = 0;
        }
    }
    state.SetLabel(kind == 0 ? "straight" : kind == 1 ? "turning hard" : "three sub-steps");
}
BENCHMARK(BM_StepGeneralFlightModel)->Arg(0)->Arg(1)->Arg(2);

// ---- flights ------------------------------------------------------------------------------

// Ground a little below the lowest flights: rolling hills 200 m high.
double hills(const Vector3& p) { return -100.0 - 100.0 * std::sin(p.x * 0.001) * std::cos(p.y * 0.0013); }

// `count` four-plane F-16 flights in FINGERTIPS R, each on a two-waypoint
// timed route 60 km ahead; the flights are spread over the map's zone cells
// (a seeded sequence), half of them flying at 600 m, half at 6000 m. The
// leaders are planes 0, 4, 8, ...; `active` makes them active flights.
void fillFlights(int count, bool active) {
    fillStore(0);
    GroundHeightAtHook = hills;
    if (!FlightRecords) AllocFlightStore(WORLD_FLIGHTS);
    ResetFlightStore();
    GameClock = GameTime{0, 9, 0, 0, 0};
    quietworld::InstallTwoSidesAtWar();
    quietworld::SilenceRadioAndShapes();
    // The pilots' sight lines are walked over the terrain: an empty sea.
    quietworld::InstallEmptyWorld(1024);
    std::uint32_t seed = 4242;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) / double(1u << 24);
    };
    const int type = 2;  // f16
    for (int f = 0; f < count; ++f) {
        Flight* flight = AllocFlight();
        flight->id = static_cast<std::int16_t>(flight->slot);
        if (flight->id >= numflights) numflights = static_cast<std::int16_t>(flight->id + 1);
        const double heading = (next() * 2.0 - 1.0) * 3.14159;
        const double down = f % 2 ? -600.0 : -6000.0;
        const Vector3 at = {200000.0 + next() * 1500000.0, 200000.0 + next() * 1500000.0, down};
        const double speed = GetCruiseSpeed(type, down);
        flight->mode = 9;
        flight->role = FROLE_GROUND_KILL;
        flight->mission = -1;
        flight->planeType = type;
        flight->formation = 1;
        flight->active = active ? 1 : 0;
        flight->attackerFlight = flight->tankerFlight = flight->escortedFlight = -1;
        flight->targetKind = TARGET_NONE;
        flight->targetId = -1;
        flight->homeAirbase = flight->landAirbase = 255;
        flight->pos[0] = at.x;
        flight->pos[1] = at.y;
        flight->pos[2] = down;
        flight->heading = flight->track = static_cast<float>(heading);
        flight->speed = flight->groundSpeed = static_cast<float>(speed);
        flight->fuel = flight->fuelAtDeactivation = 3000.0f;
        flight->lastUpdate = GameClock;
        flight->waypointCount = 2;
        flight->currentWaypoint = 1;
        flight->keyWaypoint = 1;
        for (int w = 0; w < 2; ++w) {
            Waypoint& wp = flight->waypoints[w];
            wp = Waypoint{};
            const double ahead = w * 60000.0;
            wp.z = truncToInt32((at.x + ahead * std::cos(heading)) * METRES_TO_EIGHT_FEET);
            wp.x = truncToInt32((at.y + ahead * std::sin(heading)) * METRES_TO_EIGHT_FEET);
            wp.altitude = static_cast<float>(down);
            wp.speedFactor = 1.0f;
            wp.task = 3;
            wp.day = 0;
            wp.hour = 9;
            wp.minute = static_cast<std::int16_t>(5 * w);
            wp.second = 0;
        }
        for (int m = 0; m < FLIGHT_MEMBERS; ++m) {
            const ObjectId id = static_cast<ObjectId>(f * FLIGHT_MEMBERS + m);
            Plane* plane = GetPlaneSlot(id);
            *plane = Plane{};
            plane->id = id;
            plane->type = type;
            plane->typeRow = &PlaneTypeTable[type];
            plane->flags = PLANE_FLAG_ENGINE_WANTED;
            plane->aiMode = 9;
            plane->flight = flight->id;
            plane->airTarget = plane->threatPlane = plane->groundTarget = plane->refueller = -1;
            plane->shape = -1;
            plane->fuel = 3000.0f;
            plane->throttle = 0.6f;
            SetWingPosition(*plane, m);
            // Near their stations: 60 m behind and 100 m right per slot.
            const double back = -60.0 * m, right = 100.0 * m;
            plane->fmPosition = {at.x + std::cos(heading) * back - std::sin(heading) * right,
                                 at.y + std::sin(heading) * back + std::cos(heading) * right, down};
            plane->fmHeading = float(heading);
            MakeRotationMatrix(plane->orientation, heading, 0.0, 0.0);
            plane->fmBodyVelocity = {speed, 0.0, 0.0};
            plane->fmWorldVelocity = {speed * std::cos(heading), speed * std::sin(heading), 0.0};
            plane->fmSpeed = float(speed);
            plane->fmGroundSpeed = float(speed);
            plane->fmTrack = float(heading);
            flight->members[m] = id;
            if (id > highestPlaneId) highestPlaneId = id;
        }
        flight->memberCount = FLIGHT_MEMBERS;
    }
}

// One world pass over the flights' planes: every plane's AI (the leaders fly
// their timed legs, the wingmen keep station), then every plane's model.
void BM_WorldPassOfFormationFlights(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    fillFlights(count, true);
    const int planes = count * FLIGHT_MEMBERS;
    for (auto _ : state) {
        for (int id = 0; id < planes; ++id) UpdatePlaneAI(static_cast<std::int16_t>(id));
        for (int id = 0; id < planes; ++id) StepGeneralFlightModelFor(static_cast<std::int16_t>(id), LAG, FRAME);
    }
    benchmark::DoNotOptimize(GetPlaneSlot(0)->fmPosition);
    state.SetItemsProcessed(state.iterations() * count);
    state.SetComplexityN(count);
}
BENCHMARK(BM_WorldPassOfFormationFlights)->Arg(1)->Arg(10)->Arg(100)->Arg(800)->Complexity(benchmark::oN);

// The flight update of every flight, each due (its last update 10.02 s ago):
// abstract flights move along their timed routes, burn fuel and run their
// mode rules and route step.
void BM_AbstractFlightUpdates(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    fillFlights(count, false);
    GameTime due = GameClock;
    AddGameTimeTicks(&due, -501);
    for (auto _ : state) {
        for (int id = 0; id < count; ++id) {
            // Due again, with its fuel and its place on the route back.
            Flight& flight = FlightRecords[id];
            flight.lastUpdate = due;
            flight.fuel = 3000.0f;
            flight.currentWaypoint = 1;
            UpdateFlight(static_cast<std::int16_t>(id), 0);
        }
    }
    benchmark::DoNotOptimize(FlightRecords[0].pos[0]);
    state.counters["flying"] = FlightRecords[0].mode == 9 && FlightRecords[0].memberCount == 4;
    state.SetItemsProcessed(state.iterations() * count);
    state.SetComplexityN(count);
}
BENCHMARK(BM_AbstractFlightUpdates)->Arg(1)->Arg(10)->Arg(100)->Arg(800)->Complexity(benchmark::oN);

}  // namespace
