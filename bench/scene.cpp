// The 3D scene of our default mission at 800 x 600, headless, one thread: the
// mission is launched through LaunchGame from the build folder (the base
// directory) under a virtual clock; at its third frame the eye is put 100
// units over the airfield tile, looking north along it, with two of the
// mission's plane shapes placed in view, and the benchmark times the scene
// pass (DrawScene: terrain, clouds, weapons, planes, ground units, craters)
// with the two planes and the flush of the draw list through the software
// set. Counters: polygons drawn and draw items a frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "avionics/views.h"
#include "core/datapath.h"
#include "core/dosfile.h"
#include "core/fixmath.h"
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
#include "render/drawlist.h"
#include "render/logbase.h"
#include "render/ss.h"
#include "render/ssdraw.h"
#include "render/startup3d.h"
#include "render/swdraw.h"
#include "render/viewclip.h"
#include "render/viewmatrix.h"
#include "sim/flights.h"
#include "sim/gamemain.h"
#include "sim/gamestate.h"
#include "sim/loadworld.h"
#include "sim/mainloop.h"
#include "sim/wpalien.h"

namespace {

constexpr int WIDTH = 800, HEIGHT = 600;
// The airfield tile (300, 40) of our theatre, its centre in world units.
constexpr std::int32_t AIRFIELD_X = (300 << 19) + 0x40000;
constexpr std::int32_t AIRFIELD_Z = (40 << 19) + 0x40000;
constexpr std::int32_t FEET8 = 256;  // world units in an 8-foot unit

std::uint32_t virtualMs = 1000;
std::uint32_t virtualClock() { return virtualMs; }
void virtualSleep(std::uint32_t ms) { virtualMs += ms + 1; }

void start() {
    emmInit();
    hwaclInit();
    // What the program's start builds before any level: fade and colour
    // tables and the shape renderer (its draw entries in the kind table).
    Init3DStartupTables();
    MsClock = virtualClock;
    FrameWaitSleep = virtualSleep;
    PreloadWorldFlag = 1;
    LoadWorldData();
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
    SetDefaultMissionFiles();
    char path[DataPathMax];
    MakeDataPath("\\PDL\\", PdlFileName, "", path, sizeof path);
    ReadPDL(path);
    GameMode = GAME_MODE_SINGLE;
}

benchmark::State* Running = nullptr;

void placeEye() {
    CameraEye = {AIRFIELD_X, -100 * FEET8, AIRFIELD_Z - 700 * FEET8};
    EyePosition.x = static_cast<std::int32_t>(static_cast<std::uint32_t>(CameraEye.x) << 8);
    EyePosition.y = static_cast<std::int32_t>(static_cast<std::uint32_t>(CameraEye.y) << 8);
    EyePosition.z = static_cast<std::int32_t>(static_cast<std::uint32_t>(CameraEye.z) << 8);
    EyePosition.wholeX = static_cast<std::int16_t>(EyePosition.x >> 16);
    EyePosition.wholeY = static_cast<std::int16_t>(EyePosition.y >> 16);
    EyePosition.wholeZ = static_cast<std::int16_t>(EyePosition.z >> 16);
    SetViewAngles(static_cast<Angle>(-0x0400), 0, 0);
}

// The timed loop, run inside the level's third frame.
void timeScene(benchmark::State& state) {
    std::vector<std::uint8_t> pixels(WIDTH * HEIGHT, 0);
    DrawTable software{};
    FrameTable frames{};
    InstallSoftwareSet(software, frames, nullptr);
    DrawTable* savedTable = CurrentDrawTable;
    FrameTable* savedFrames = CurrentFrameTable;
    CurrentDrawTable = &software;
    CurrentFrameTable = &frames;
    PushLogbase();
    SetLogbase(pixels.data(), WIDTH, HEIGHT);
    SetProjectionScale(640, 640);
    SetProjectionCentre(WIDTH / 2, HEIGHT / 2);
    SetClipWindow(0, WIDTH - 1, 0, HEIGHT - 1);
    const Plane* planes[2] = {GetPlaneSlot(0), GetPlaneSlot(1)};
    std::int64_t polygons = 0, items = 0;
    for (auto _ : state) {
        placeEye();
        DrawScene();
        if (planes[0]) {
            ssSetAngles(planes[0]->shape, 0, 0x2000, 0);
            ssDraw(planes[0]->shape, (AIRFIELD_X - 30 * FEET8) << 8, (-60 * FEET8) << 8, (AIRFIELD_Z - 450 * FEET8) << 8);
        }
        if (planes[1]) {
            ssSetAngles(planes[1]->shape, 0x0800, -0x1800, 0x1800);
            ssDraw(planes[1]->shape, (AIRFIELD_X + 60 * FEET8) << 8, (-110 * FEET8) << 8, (AIRFIELD_Z - 350 * FEET8) << 8);
        }
        items += DrawListCount;
        FlushDrawList();
        polygons += PolygonsDrawn;
        benchmark::DoNotOptimize(pixels.data());
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["polygons"] = static_cast<double>(polygons) / n;
    state.counters["items"] = static_cast<double>(items) / n;
    PopLogbase();
    CurrentDrawTable = savedTable;
    CurrentFrameTable = savedFrames;
}

void sceneFrame() {
    if (LevelFrameCount < 3) return;
    if (Running) timeScene(*Running);
    Running = nullptr;
    LevelEnd = 1;
}

void BM_DefaultMissionScene800x600(benchmark::State& state) {
    static bool started = false;
    if (!started) start();
    started = true;
    Running = &state;
    LevelFrameHook = sceneFrame;
    LaunchGame(0, nullptr);
    LevelFrameHook = nullptr;
    if (Running) state.SkipWithError("the level ended before the scene frame");
}
BENCHMARK(BM_DefaultMissionScene800x600)->Unit(benchmark::kMicrosecond);

}  // namespace
