// The player flight model's aerodynamic estimate against the sub-step it runs
// in: BuildAeroGeometry + EstimateAeroDerivatives alone (at the state the
// sub-step leaves, Mach 0.67 at 3,000 m), one whole variant-3
// sub-step (load, pipeline, store) and the worst frame of 8 sub-steps (a
// 0.4 s frame near the ground). The estimate counts the heap allocations it
// makes (the "allocations" counter must stay 0).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "flight/aeroest.h"
#include "flight/fmodel.h"

namespace {
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

FlightModelState cruise() {
    FlightModelState s{};
    s.position = {10000.0, 20000.0, -3000.0};
    s.groundLevel = 0.0;
    s.heading = 0.5;
    s.pitch = 0.1;
    s.roll = 0.3;
    s.bodyVelocity = {220.0, 1.0, 5.0};
    s.bodyRates = {0.2, 0.1, 0.02};
    s.fuelMass = 5000.0;
    s.flaps = 0.1;
    s.engines[0] = {1, 0, 0.8, 0.0, 0.0, 0.9, 0.0, 0.0};
    s.engines[1] = {1, 0, 0.8, 0.0, 0.0, 0.9, 0.0, 0.0};
    SelectFlightModel(3, s);
    StepFlightModel(0.05, s);  // the workspace as a sub-step leaves it
    return s;
}

void BM_AeroEstimate(benchmark::State& state) {
    cruise();
    long before = allocations.load();
    for (auto _ : state) {
        BuildAeroGeometry();
        EstimateAeroDerivatives();
        benchmark::DoNotOptimize(FlightModel.derivatives);
    }
    state.counters["allocations"] = double(allocations.load() - before);
}
BENCHMARK(BM_AeroEstimate);

void BM_PlayerSubStep(benchmark::State& state) {
    const FlightModelState start = cruise();
    FlightModelState s = start;
    int n = 0;
    for (auto _ : state) {
        StepFlightModel(0.05, s);
        benchmark::DoNotOptimize(s.position);
        if (++n == 200) {
            s = start;
            n = 0;
        }
    }
}
BENCHMARK(BM_PlayerSubStep);

void BM_WorstFrameEightSubSteps(benchmark::State& state) {
    const FlightModelState start = cruise();
    FlightModelState s = start;
    int n = 0;
    for (auto _ : state) {
        for (int i = 0; i < 8; ++i) StepFlightModel(0.05, s);
        benchmark::DoNotOptimize(s.position);
        if (++n == 25) {
            s = start;
            n = 0;
        }
    }
}
BENCHMARK(BM_WorstFrameEightSubSteps);

}  // namespace
