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

// A fatal report ends the benchmark with its text.
void printFatal(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
    std::exit(1);
}

void start() {
    static bool started = false;
    if (started) return;
    started = true;
    FatalError = printFatal;
    setenv("KBT", Q71_BINARY_DIR, 1);
    resetBaseDir();
    emmInit();
    hwaclInit();
    PreloadWorldFlag = 1;
    LoadWorldData();
    SetDefaultMissionFiles();
    char path[DataPathMax];
    MakeDataPath("\\PDL\\", PdlFileName, "", path, sizeof path);
    ReadPDL(path);
    GameMode = GAME_MODE_SINGLE;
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
