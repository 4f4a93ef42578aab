// The flight models' hot paths: one sub-step of the player's model (load, the
// variant-3 pipeline, store) and the table atmosphere of the general flight
// model over a spread of heights.
#include <benchmark/benchmark.h>

#include <vector>

#include "flight/atmosphere.h"
#include "flight/fmodel.h"
#include "flight/genflight.h"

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

}  // namespace
