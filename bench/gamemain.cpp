// The level life cycle on our data, run from the build folder (the base
// directory): headless flights launched through LaunchGame under a virtual
// clock (20 ms a frame, no sleeping), and one mission reload (LoadMissionData
// with the stores reset). The mission is what the mission loader places; the
// level is red1000.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "core/gametime.h"
#include "core/memory.h"
#include "core/startup.h"
#include "hwacl/hwacl.h"
#include "sim/gamemain.h"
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
    hwaclInit();  // the software drawing set, as the game's start chooses it headless
    MsClock = virtualClock;
    FrameWaitSleep = virtualSleep;
    PreloadWorldFlag = 1;
    GameMode = GAME_MODE_SINGLE;
    LoadWorldData();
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
