// The level life cycle on our data, run from the build folder (the base
// directory): headless frames of a flight under a virtual clock (20 ms a
// frame, no sleeping) and one mission reload (LoadMissionData with the stores
// reset). The mission is what the mission loader places; the level is red1000.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "core/gametime.h"
#include "core/memory.h"
#include "core/startup.h"
#include "sim/gamestate.h"
#include "sim/loadworld.h"
#include "sim/mainloop.h"

namespace {

std::uint32_t virtualMs = 1000;
std::uint32_t virtualClock() { return virtualMs; }
// A sleep wakes a millisecond late, as the system's do: the frame wait's last
// millisecond, which it spends reading the clock, passes in the sleep.
void virtualSleep(std::uint32_t ms) { virtualMs += ms + 1; }

void start() {
    static bool started = false;
    if (started) return;
    started = true;
    emmInit();
    MsClock = virtualClock;
    FrameWaitSleep = virtualSleep;
    PreloadWorldFlag = 1;
    GameMode = GAME_MODE_SINGLE;
    LoadWorldData();
    LoadMissionData();
}

void BM_HeadlessFrame(benchmark::State& state) {
    start();
    ResetFrameStamps();
    StartMainLoop();
    for (auto _ : state) {
        LevelEnd = 0;
        benchmark::DoNotOptimize(MainLoopFrame());
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessFrame);

void BM_MissionReload(benchmark::State& state) {
    start();
    for (auto _ : state) LoadMissionData();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MissionReload);

}  // namespace
