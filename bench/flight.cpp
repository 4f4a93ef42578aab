// The flight models' hot paths: one sub-step of the player's model (load, the
// variant-3 pipeline, store), the table atmosphere of the general flight
// model over a spread of heights, the general flight model's step of one
// plane (straight, turning hard, and turning hard enough to need sub-steps),
// and one world pass of the computer-flown planes (every plane's AI pass, then
// every plane's model step) over stores of 1 to 3998 cruising planes of mixed
// types, as the world update runs it on one thread.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "ai/planeai.h"
#include "core/gametime.h"
#include "core/vecmath.h"
#include "flight/atmosphere.h"
#include "flight/fmodel.h"
#include "flight/genflight.h"
#include "flight/planetype.h"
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

}  // namespace
