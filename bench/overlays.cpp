// The 2D steps after the scene at 640 x 400 (REZ 1's screen) on our default
// mission: DrawOverlays, DrawStatusTexts and DrawCockpitReadouts through the
// software drawing set, in a flight (no AWACS view, no recorder viewer), with
// the game paused so that "PAUSED" is printed too. A 20 ms frame leaves them
// 400 us at 2 %.
#include <benchmark/benchmark.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/builtworld.h"
#include "core/datapath.h"
#include "core/fatal.h"
#include "core/memory.h"
#include "core/startup.h"
#include "hwacl/hwacl.h"
#include "hwacl/tables.h"
#include "missions/readpdl.h"
#include "render/logbase.h"
#include "render/textwin.h"
#include "render/viewclip.h"
#include "sim/gamemain.h"
#include "sim/gamestate.h"
#include "sim/loadworld.h"
#include "sim/overlays.h"
#include "sim/wpalien.h"

namespace {

std::vector<std::uint8_t> screen(640 * 400);

void start() {
    static bool started = false;
    if (started) return;
    started = true;
    builtworld::LoadWorldAndDefaultPlayer();
    LoadMissionData();
    // The player's plane as the mission names it, so that the readouts run.
    if (GetPlane(DesignatedPlayerPlane)) PlayerPlaneId = DesignatedPlayerPlane;
    SetLogbase(screen.data(), 640, 400);
    SetClipWindow(0, 639, 0, 399);
    SetTextWindow(0, 639, 0, 399);
}

void BM_OverlaySteps(benchmark::State& state) {
    start();
    Paused = 1;
    for (auto _ : state) {
        DrawOverlays();
        DrawStatusTexts();
        DrawCockpitReadouts();
        benchmark::DoNotOptimize(screen.data());
    }
    Paused = 0;
    state.counters["player plane"] = GetPlane(PlayerPlaneId) ? 1 : 0;
}
BENCHMARK(BM_OverlaySteps)->Unit(benchmark::kMicrosecond);

}  // namespace
