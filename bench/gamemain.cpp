// The level life cycle on our data, run from the build folder (the base
// directory): headless flights launched through LaunchGame under a virtual
// clock (20 ms a frame, no sleeping), and one mission reload (LoadMissionData
// with the stores reset). The mission is our default mission, read as the
// single-mission screen reads it; the level is red1000.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>

#include "core/datapath.h"
#include "core/dosfile.h"
#include "core/gametime.h"
#include "core/memory.h"
#include "core/startup.h"
#include "gui/feconfig.h"
#include "gui/frontend.h"
#include "gui/gadgets.h"
#include "gui/guialloc.h"
#include "gui/guiwin.h"
#include "gui/level_pending.h"
#include "gui/winface.h"
#include "gui/winfo.h"
#include "hwacl/hwacl.h"
#include "missions/readpdl.h"
#include "platform/window.h"
#include "render/picture.h"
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

// What the front end's start makes before any launch: the interface's
// window requests served on this thread, the block pool, the front end's
// configuration and window descriptions (the loading picture shows in them).
void startFrontEnd() {
    guiInstallWindowRequests();
    const plat::Hwnd window = plat::CreateWindow("STATIC", "", plat::WS_POPUP, 0, 0, 0, 0, 0, 0);
    plat::SetWindowProc(window, [](plat::Hwnd w, unsigned m, plat::WPARAM wp, plat::LPARAM lp) -> plat::LRESULT {
        DispatchWindowRequest(w, m, wp, lp);
        return 0;
    });
    SetRequestWindow(window, plat::currentThreadId());
    WindowRequest begin{};
    RunWindowRequestDirect(WindowRequestKind(KBT_BEGINGUI), 0, &begin);
    InitGuiAlloc();
    char configPath[FindDataFileMax];
    std::snprintf(configPath, sizeof configPath, "%s", FindDataFile("q71gui.vdx"));
    ReadFrontEndConfig(configPath);
    LoadWindowDescriptions(FrontEndConfig.windowsDesc, nullptr);
}

void start() {
    static bool started = false;
    if (started) return;
    started = true;
    emmInit();
    hwaclInit();  // the software drawing set, as the game's start chooses it headless
    MsClock = virtualClock;
    FrameWaitSleep = virtualSleep;
    PreloadWorldFlag = 1;
    LoadWorldData();
    startFrontEnd();
    SetDefaultMissionFiles();
    char path[DataPathMax];
    MakeDataPath("\\PDL\\", PdlFileName, "", path, sizeof path);
    ReadPDL(path);
    GameMode = GAME_MODE_SINGLE;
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
