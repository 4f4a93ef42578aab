// The time skip on our default mission (level red1000), run from the build
// folder: an hour's skip (120 steps of 30 s) against one round of the time
// slices that the main loop spreads over its frames (every flight, every
// group and every airbase once). A skip step does that round and more (the
// clock, the side AWACS, the zones), so its time per step is measured
// against the round's. The mission is reloaded before each skip, outside the
// timing, so that every skip starts from the same world.
#include <benchmark/benchmark.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "ai/flightupd.h"
#include "bench/builtworld.h"
#include "cockpit/avm.h"
#include "core/datapath.h"
#include "core/fatal.h"
#include "core/gametime.h"
#include "core/memory.h"
#include "core/startup.h"
#include "hwacl/hwacl.h"
#include "missions/readpdl.h"
#include "sim/airbase.h"
#include "sim/flights.h"
#include "sim/gamemain.h"
#include "sim/gamestate.h"
#include "sim/groups.h"
#include "sim/loadworld.h"
#include "sim/runway.h"
#include "sim/timeskip.h"

namespace {

std::uint32_t virtualMs = 1000;
std::uint32_t virtualClock() { return virtualMs; }

void start() {
    static bool started = false;
    if (started) return;
    started = true;
    MsClock = virtualClock;
    builtworld::LoadWorldAndDefaultPlayer();
}

// The mission afresh, commanded from the campaign's seat: no plane of the
// player's and no fuel test, so the skip always runs its 120 steps.
void freshMission() {
    InitAvionicsDisplays();  // the radio message queues a flight starts with
    LoadMissionData();
    PlayerState.controlMode = CONTROL_MODE_CAMPAIGN;
    PlayerPlaneId = -1;
}

constexpr int SKIP_SECONDS = 3600;
constexpr int SKIP_STEPS = SKIP_SECONDS / SKIP_STEP_SECONDS;

void BM_SkipTimeHour(benchmark::State& state) {
    start();
    for (auto _ : state) {
        state.PauseTiming();
        freshMission();
        state.ResumeTiming();
        if (!SkipTime(SKIP_SECONDS)) state.SkipWithError("the skip was refused");
    }
    state.counters["steps"] = SKIP_STEPS;
    state.counters["flights"] = numflights;
    state.counters["groups"] = numGroups;
    state.counters["airbases"] = AirbaseCount;
    state.counters["per step"] = benchmark::Counter(static_cast<double>(state.iterations()) * SKIP_STEPS,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SkipTimeHour)->Unit(benchmark::kMillisecond);

// One round of the main loop's slices: each flight, group and airbase once,
// over the same 30 s of game time a skip step covers.
void BM_SliceRound(benchmark::State& state) {
    start();
    freshMission();
    for (auto _ : state) {
        AddGameTimeTicks(&GameClock, SKIP_STEP_TICKS);
        for (std::int16_t id = 0; id < numflights; ++id) UpdateFlight(id, 0);
        const double stepTime = numGroups * 0.1;
        for (std::int16_t id = 0; id < numGroups; ++id) UpdateGroup(id, stepTime, 0);
        for (int airbase = 0; airbase < AirbaseCount; ++airbase) UpdateAirbase(airbase);
    }
    state.counters["per round"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SliceRound)->Unit(benchmark::kMicrosecond);

}  // namespace
