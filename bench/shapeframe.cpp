// A frame of 300 objects of our sample shapes (icosahedron, hangar, tower,
// wing parts and the lamp cart) spread over a 320x200 view, run twice: drawn
// through the software set, and with polygon entries and drawing slots that
// only consume their references. The second is the interpreter's own work
// (operands, vertices, projection, tests, scopes, ellipse outlines); its
// time over the first is the interpreter's share of a drawn frame.
// Ellipses and the depth-shading opcodes call the flat polygon entry
// themselves, so the pipeline's set-up of those polygons (clipping, scan
// preparation) stays in the second run: the share is an upper bound.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/datapath.h"
#include "core/memory.h"
#include "hwacl/tables.h"
#include "render/drawlist.h"
#include "render/init3d.h"
#include "render/logbase.h"
#include "render/shapeint.h"
#include "render/shaperend.h"
#include "render/shapetab.h"
#include "render/swdraw.h"
#include "render/viewclip.h"
#include "render/viewmatrix.h"

namespace {

constexpr int WIDTH = 320, HEIGHT = 200, OBJECTS = 300;
constexpr std::int32_t UNIT = 1 << 15;

DrawTable softwareTable{}, consumingTable{};
FrameTable frames{};
std::vector<std::uint8_t> pixels(WIDTH * HEIGHT);
std::vector<DrawItem> frame;
std::uint8_t info[32] = {};

const std::uint16_t* consume(std::int32_t count, const std::uint16_t* refs) { return refs + count; }

void startEngine() {
    static bool started = false;
    if (started) return;
    started = true;
    setenv("KBT", Q71_BINARY_DIR, 1);
    resetBaseDir();
    emmInit();
    ShapeRendererInit();
    InitShapeInterpreter();
    Init3D("q71init.txt");  // the level file's surfaces for the lamp cart
    InstallSoftwareSet(softwareTable, frames, nullptr);
    CurrentFrameTable = &frames;
    consumingTable = softwareTable;
    for (DrawPolygonFn& entry : consumingTable.polygon) entry = [](RasterPolygon&) {};
    consumingTable.patternedLine = [](const PatternedLineRecord&) {};
    consumingTable.lineRecord = [](const LineRecord&) {};
    consumingTable.plotPoint = [](int, int, int) {};
    consumingTable.plotPoint2x2 = [](int, int, int) {};
    consumingTable.fillCircle = [](int, int, int) {};
    consumingTable.playerShadow = [](int, const std::uint16_t*) -> std::int32_t { return 0; };
    PushLogbase();
    SetLogbase(pixels.data(), WIDTH, HEIGHT);
    SetProjectionScale(256, 256);
    ResetViewClip();
    const std::int32_t identity[9] = {1 << 24, 0, 0, 0, 1 << 24, 0, 0, 0, 1 << 24};
    std::memcpy(ShapeViewMatrix, identity, sizeof identity);

    const char* names[] = {"icosa", "hangar", "tower", "q71_23", "q71_31", "q71_40", "l_lerx", "rtipjoin", "lampcart"};
    std::vector<std::uint16_t> shapes;
    for (const char* name : names) shapes.push_back(static_cast<std::uint16_t>(LoadShape(name)));
    for (int i = 0; i < OBJECTS; ++i) {
        DrawItem item{};
        item.shape = shapes[static_cast<std::size_t>(i) % shapes.size()];
        const std::int32_t depth = 300 + 40 * (i % 9);
        item.x = ((i % 20) - 10) * depth / 16 * UNIT;
        item.y = ((i / 20) - 7) * depth / 20 * UNIT;
        item.z = depth * UNIT;
        item.depthWord = static_cast<std::int16_t>(depth);
        item.variables = reinterpret_cast<std::intptr_t>(info);
        frame.push_back(item);
    }
}

void drawFrame(benchmark::State& state, bool drawn) {
    startEngine();
    CurrentDrawTable = drawn ? &softwareTable : &consumingTable;
    std::fill(pixels.begin(), pixels.end(), static_cast<std::uint8_t>(0));
    for (auto _ : state) {
        for (DrawItem& item : frame) {
            SetDefaultDrawMode();
            if (!drawn)
                for (ShapePolygonFn& position : ShapeState.positions) position = consume;
            DrawPlainItem(item);
        }
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * OBJECTS);
    // The pixels the frame covers: the drawn frame must cover some, the
    // consuming one none.
    state.counters["pixels"] =
        static_cast<double>(std::count_if(pixels.begin(), pixels.end(), [](std::uint8_t p) { return p != 0; }));
}

void BM_FrameDrawn(benchmark::State& state) { drawFrame(state, true); }
void BM_FrameInterpreterOnly(benchmark::State& state) { drawFrame(state, false); }
BENCHMARK(BM_FrameDrawn);
BENCHMARK(BM_FrameInterpreterOnly);

}  // namespace
