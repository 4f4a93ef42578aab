// Drawing a supershape aircraft of our data tree: the fighter (its body
// with the moving parts the part callbacks turn and draw as global shapes,
// and its gear leg) by ssDraw and the draw-list flush into a 320x200
// software target, once in view and once culled behind the eye. Counters:
// the draw-list items and the polygons drawn per call.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/datapath.h"
#include "core/memory.h"
#include "hwacl/tables.h"
#include "render/drawlist.h"
#include "render/globshape.h"
#include "render/init3d.h"
#include "render/logbase.h"
#include "render/shapeint.h"
#include "render/shaperend.h"
#include "render/shapetab.h"
#include "render/ss.h"
#include "render/ssdraw.h"
#include "render/swdraw.h"
#include "render/viewclip.h"

namespace {

constexpr int WIDTH = 320, HEIGHT = 200;
DrawTable softwareTable{};
FrameTable frames{};
std::vector<std::uint8_t> pixels(WIDTH * HEIGHT);
std::int16_t plane = -1;

// The parts' callback: a small fixed turn, then the part of its slot.
template <int Slot>
void turnPart(std::int16_t) {
    const std::int16_t angles[3] = {0x0400, 0, 0};
    RotateShapeMatrix(angles);
    DrawGlobalShape(Slot);
}
template <int... Slots>
void install(std::integer_sequence<int, Slots...>) {
    ((ShapeCallbacks[23 + Slots] = turnPart<23 + Slots>), ...);
}

void startEngine() {
    if (plane != -1) return;
    setenv("KBT", Q71_BINARY_DIR, 1);
    resetBaseDir();
    emmInit();
    ShapeRendererInit();
    InitShapeInterpreter();
    Init3D("q71init.txt");
    ssInitialise();
    InstallSoftwareSet(softwareTable, frames, nullptr);
    CurrentFrameTable = &frames;
    CurrentDrawTable = &softwareTable;
    PushLogbase();
    SetLogbase(pixels.data(), WIDTH, HEIGHT);
    SetProjectionScale(256, 256);
    ResetViewClip();
    const std::int32_t identity[9] = {1 << 24, 0, 0, 0, 1 << 24, 0, 0, 0, 1 << 24};
    std::memcpy(ShapeViewMatrix, identity, sizeof identity);
    plane = ssLoad("q71");
    // Four moving parts: the flaps and rudders of slots 23, 24, 31 and 32.
    install(std::make_integer_sequence<int, 10>{});
    for (int slot : {23, 24, 31, 32}) {
        char name[16];
        std::snprintf(name, sizeof name, "q71_%d", slot);
        ssSetLocalGlobal(plane, LoadShape(name), slot);
    }
    ssSetAngles(plane, 0x0800, 0x3000, 0x0400);
}

void drawPlane(benchmark::State& state, std::int32_t z) {
    startEngine();
    std::int64_t items = 0, polygons = 0, calls = 0;
    for (auto _ : state) {
        ClearDrawList();
        const int visible = ssDraw(plane, 0, 0, z);
        items += DrawListCount;
        FlushDrawList();
        polygons += PolygonsDrawn;
        ++calls;
        benchmark::DoNotOptimize(visible);
    }
    state.counters["items"] = benchmark::Counter(static_cast<double>(items) / static_cast<double>(calls));
    state.counters["polygons"] = benchmark::Counter(static_cast<double>(polygons) / static_cast<double>(calls));
}

// 150 units in front: the nearest level with its parts.
void BM_ssDrawVisible(benchmark::State& state) { drawPlane(state, 150 << 16); }
// 1000 units behind the eye: the sphere test culls it.
void BM_ssDrawCulled(benchmark::State& state) { drawPlane(state, -1000 << 16); }

BENCHMARK(BM_ssDrawVisible);
BENCHMARK(BM_ssDrawCulled);

}  // namespace
