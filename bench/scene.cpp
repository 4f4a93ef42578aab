// The 3D scene of our default mission at 800 x 600, headless, one thread: the
// mission is launched through LaunchGame with the build folder as the base
// directory (KBT, unless set) under a virtual clock; at its third frame the eye is put 100
// units over the airfield tile, looking north along it, with two of the
// mission's plane shapes placed in view, and the benchmark times the scene
// pass (DrawScene: terrain, clouds, weapons, planes, ground units, craters)
// with the two planes and the flush of the draw list through the software
// set. The second benchmark times the same scene through the hardware set on
// the software 3D card (Q71_GLIDE=soft, set before the launch so the start
// installs it): the scene pass, the pool flushes, the show-frame with its
// swap and the 565 picture's conversion for the presenter. Counters:
// polygons drawn (hardware: triangles) and draw items a frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "avionics/views.h"
#include "bench/defaultmission.h"
#include "core/fixmath.h"
#include "hwacl/display.h"
#include "hwacl/glidedraw.h"
#include "hwacl/hwacl.h"
#include "render/drawlist.h"
#include "render/logbase.h"
#include "render/ss.h"
#include "render/ssdraw.h"
#include "render/swdraw.h"
#include "render/viewclip.h"
#include "render/viewmatrix.h"
#include "sim/flights.h"
#include "sim/mainloop.h"
#include "sim/wpalien.h"
#include "tests/support/swscreen.h"

namespace {

constexpr int WIDTH = 800, HEIGHT = 600;
// The airfield tile (300, 40) of our theatre, its centre in world units.
constexpr std::int32_t AIRFIELD_X = (300 << 19) + 0x40000;
constexpr std::int32_t AIRFIELD_Z = (40 << 19) + 0x40000;
constexpr std::int32_t FEET8 = 256;  // world units in an 8-foot unit

benchmark::State* Running = nullptr;

void placeEye() {
    CameraEye = {AIRFIELD_X, -100 * FEET8, AIRFIELD_Z - 700 * FEET8};
    SetEyePositionWorld(CameraEye.x, CameraEye.y, CameraEye.z);
    SetViewAngles(static_cast<Angle>(-0x0400), 0, 0);
}

// Queues the airfield scene and the two planes placed in front of the eye.
void queueScene(const Plane* const (&planes)[2]) {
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
}

// The timed loop, run inside the level's third frame.
void timeScene(benchmark::State& state) {
    std::vector<std::uint8_t> pixels(WIDTH * HEIGHT, 0);
    SoftwareScreen screen(pixels.data(), WIDTH, HEIGHT);
    SetProjectionScale(640, 640);
    SetProjectionCentre(WIDTH / 2, HEIGHT / 2);
    SetClipWindow(0, WIDTH - 1, 0, HEIGHT - 1);
    const Plane* planes[2] = {GetPlaneSlot(0), GetPlaneSlot(1)};
    std::int64_t polygons = 0, items = 0;
    for (auto _ : state) {
        queueScene(planes);
        items += DrawListCount;
        FlushDrawList();
        polygons += PolygonsDrawn;
        benchmark::DoNotOptimize(pixels.data());
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["polygons"] = static_cast<double>(polygons) / n;
    state.counters["items"] = static_cast<double>(items) / n;
}

// The timed loop through the hardware set at 800 x 600.
void timeSceneHardware(benchmark::State& state) {
    if (!hwaclAvailable()) {
        state.SkipWithError("the software 3D card was not installed at the start");
        return;
    }
    hwaclStop();
    const ScreenTargetRecord saved = ScreenTarget;
    const plat::Hwnd savedWindow = GameWindow;
    ScreenTarget.width = WIDTH;
    ScreenTarget.height = HEIGHT;
    // The headless launch draws without a game window; the card needs a handle only.
    if (!GameWindow) GameWindow = 1;
    hwaclStart();
    if (!hwaclRunning()) {
        ScreenTarget = saved;
        GameWindow = savedWindow;
        state.SkipWithError("the hardware set did not start");
        return;
    }
    hwaclBeginScene();  // the first frame's scene set-up (the palette) as every show-frame ends
    SetProjectionScale(640, 640);
    SetProjectionCentre(WIDTH / 2, HEIGHT / 2);
    SetClipWindow(0, WIDTH - 1, 0, HEIGHT - 1);
    const Plane* planes[2] = {GetPlaneSlot(0), GetPlaneSlot(1)};
    std::int64_t triangles = 0, items = 0;
    for (auto _ : state) {
        const std::int32_t before = GlideTriangles;
        queueScene(planes);
        items += DrawListCount;
        FlushDrawList();
        CurrentDrawTable->showFrameDouble();
        triangles += GlideTriangles - before;
    }
    hwaclStop();
    ScreenTarget = saved;
    GameWindow = savedWindow;
    const double n = static_cast<double>(state.iterations());
    state.counters["triangles"] = static_cast<double>(triangles) / n;
    state.counters["items"] = static_cast<double>(items) / n;
}

void (*TimedLoop)(benchmark::State&) = timeScene;

void sceneFrame() {
    if (LevelFrameCount < 3) return;
    if (Running) TimedLoop(*Running);
    Running = nullptr;
    LevelEnd = 1;
}

// Both paths in one run: the card is installed by the first start.
void launch(benchmark::State& state, void (*loop)(benchmark::State&)) {
    setenv("Q71_GLIDE", "soft", 0);
    defaultmission::start(true);
    Running = &state;
    TimedLoop = loop;
    LevelFrameHook = sceneFrame;
    LaunchGame(0, nullptr);
    LevelFrameHook = nullptr;
    if (Running) state.SkipWithError("the level ended before the scene frame");
}

void BM_DefaultMissionScene800x600(benchmark::State& state) { launch(state, timeScene); }
BENCHMARK(BM_DefaultMissionScene800x600)->Unit(benchmark::kMicrosecond);

void BM_DefaultMissionSceneHardware800x600(benchmark::State& state) { launch(state, timeSceneHardware); }
BENCHMARK(BM_DefaultMissionSceneHardware800x600)->Unit(benchmark::kMicrosecond);

}  // namespace
