// The level life cycle on our data, with the build folder as the base
// directory (KBT, unless set): headless flights launched through LaunchGame under a virtual
// clock (20 ms a frame, no sleeping), and one mission reload (LoadMissionData
// with the stores reset). The mission is our default mission, read as the
// single-mission screen reads it; the level is red1000.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/defaultmission.h"
#include "sim/mainloop.h"

namespace {

void start() {
    static bool started = false;
    if (started) return;
    started = true;
    defaultmission::start();
    LoadMissionData();
}

constexpr std::uint32_t FLIGHT_FRAMES = 1000;
void endFlight() {
    if (LevelFrameCount >= FLIGHT_FRAMES) LevelEnd = 1;
}

// One launch flies FLIGHT_FRAMES frames: the set-up and the mission reload of
// the launch are counted with them.
void BM_HeadlessFrames(benchmark::State& state) {
    start();
    LevelFrameHook = endFlight;
    for (auto _ : state) LaunchGame(0, nullptr);
    LevelFrameHook = nullptr;
    const double frames = static_cast<double>(state.iterations()) * FLIGHT_FRAMES;
    state.SetItemsProcessed(static_cast<std::int64_t>(frames));
    state.counters["frames/s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessFrames)->Unit(benchmark::kMillisecond);

void BM_MissionReload(benchmark::State& state) {
    start();
    for (auto _ : state) LoadMissionData();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MissionReload);

}  // namespace
