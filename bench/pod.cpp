// The targeting pod over our built world: the look ray (the ground point of
// the look direction with its terrain test) and the move of a tracked point
// (SlewPodTrackPoint), ns per call, from the default mission's start area
// 15,000 feet up, the look heading swept round.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "avionics/pod.h"
#include "bench/builtworld.h"
#include "core/fixmath.h"
#include "core/gametime.h"

namespace {

constexpr std::int32_t TILE = 1 << 19;  // world units

void placePod() {
    static const bool loaded = [] {
        builtworld::LoadWorldAndDefaultPlayer();
        return true;
    }();
    (void)loaded;
    BuildSineTables();
    FrameTicks = 1;
    TargetingPod = TargetingPodStart;
    TargetingPod.position = {320 * TILE, -15000 * 32, 230 * TILE};
    TargetingPod.basePitch = TargetingPod.baseHeading = 0;
    TargetingPod.pitchOffset = POD_DEFAULT_PITCH;
}

void BM_PodLookRay(benchmark::State& state) {
    placePod();
    Angle heading = 0;
    for (auto _ : state) {
        TargetingPod.headingOffset = heading;
        AimPodAtLookDirection();
        benchmark::DoNotOptimize(TargetingPod.aim);
        heading = static_cast<Angle>(heading + 997);
    }
}
BENCHMARK(BM_PodLookRay);

void BM_SlewPodTrackPoint(benchmark::State& state) {
    placePod();
    TargetingPod.viewPitch = 0x0800;
    Angle heading = 0;
    std::int64_t moved = 0;
    for (auto _ : state) {
        TargetingPod.viewHeading = heading;
        TargetingPod.pitchOffset = 0x0800;
        TargetingPod.headingOffset = heading;
        AimPodAtLookDirection();
        TargetingPod.slewX = 5;
        TargetingPod.slewY = -3;
        moved += SlewPodTrackPoint() ? 1 : 0;
        heading = static_cast<Angle>(heading + 997);
    }
    state.counters["moved"] = benchmark::Counter(static_cast<double>(moved), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SlewPodTrackPoint);

}  // namespace
