// The polygon pipeline: one call of DispatchPolygon on a projected triangle
// inside the window (classification, scan preparation, back-face test, a
// recording slot), one ClipPolygon of a triangle across the left plane, and
// a typical 800x600 frame (sky and ground, 300 icosahedra of 20 flat
// triangles through the draw list and the interpreter, 200 shaded quads:
// about 3,000 polygons) drawn through the software set, and the same frame
// through the hardware set on the software 3D card (each frame shown: the
// swap and the conversion for the presenter included).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/memory.h"
#include "hwacl/display.h"
#include "hwacl/glide.h"
#include "hwacl/glidedraw.h"
#include "hwacl/hwacl.h"
#include "hwacl/screenmode.h"
#include "hwacl/texmgr.h"
#include "platform/glidelib.h"
#include "render/logbase.h"
#include "render/drawlist.h"
#include "render/polypipe.h"
#include "render/shaperend.h"
#include "render/viewclip.h"
#include "tests/render/scene_frame.h"

namespace {

std::int64_t slotCalls = 0;
void countSlot(RasterPolygon&) { ++slotCalls; }

void startEngine() {
    static bool started = false;
    if (started) return;
    started = true;
    emmInit();
    allocInit();
    ShapeRendererInit();
}

void place(ShapeVertex& v, int x, int y) {
    v = ShapeVertex{};
    v.z = 0x100000;
    v.x = (x - 159) * 4096;
    v.y = (y - 99) * 4096;
    v.screenX = x << 16;
    v.screenY = y << 16;
    v.flags = SV_PROJECTED;
}

void BM_DispatchPolygon(benchmark::State& state) {
    SetProjectionScale(256, 256);
    ResetViewClip();
    ShapeVertex v[3];
    VertexList list{};
    for (auto _ : state) {
        place(v[0], 100, 50);
        place(v[1], 150, 100);
        place(v[2], 50, 100);
        list.count = 3;
        for (int i = 0; i < 3; ++i) list.vertex[i] = &v[i];
        RasterPolygon p{};
        p.flags = RP_PROJECTED;
        p.list = &list;
        p.routine = countSlot;
        DispatchPolygon(p);
        benchmark::DoNotOptimize(p);
    }
    if (slotCalls == 0) state.SkipWithError("no polygon reached its slot");
}
BENCHMARK(BM_DispatchPolygon);

void BM_ClipPolygon(benchmark::State& state) {
    SetProjectionScale(256, 256);
    ResetViewClip();
    ShapeVertex v[3];
    place(v[0], 20, 50);
    place(v[1], 40, 150);
    place(v[2], -60, 150);
    VertexList list{};
    for (auto _ : state) {
        list.count = 3;
        for (int i = 0; i < 3; ++i) list.vertex[i] = &v[i];
        RasterPolygon p{};
        p.flags = RP_CROSS_LEFT;
        p.list = &list;
        ClipPolygon(p);
        benchmark::DoNotOptimize(p.list->count);
    }
}
BENCHMARK(BM_ClipPolygon);

// Sets the 3,000-polygon frame up from our built icosahedron; false (the
// benchmark skipped) when the shape is not built.
bool loadSceneFrame(benchmark::State& state, SceneFrame& frame) {
    std::ifstream in(std::string(Q71_BINARY_DIR) + "/3/icosa.3", std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) {
        state.SkipWithError("3/icosa.3 is not built");
        return false;
    }
    setUpSceneFrame(frame, bytes);
    return true;
}

void BM_SceneFrame800x600(benchmark::State& state) {
    startEngine();
    SceneFrame frame;
    if (!loadSceneFrame(state, frame)) return;
    std::int64_t polygons = 0;
    for (auto _ : state) {
        drawSceneFrame(frame);
        polygons += PolygonsDrawn;
        benchmark::DoNotOptimize(frame.pixels.data());
    }
    state.counters["polygons"] = benchmark::Counter(static_cast<double>(polygons) / state.iterations());
}
BENCHMARK(BM_SceneFrame800x600)->Unit(benchmark::kMillisecond);

void BM_SceneFrameHardware800x600(benchmark::State& state) {
    startEngine();
    SceneFrame frame;
    if (!loadSceneFrame(state, frame)) return;
    plat::SetGlideLibraryOverride(plat::SoftGlideLibrary());
    if (glideProbe() != 1) {
        state.SkipWithError("the software card did not answer");
        return;
    }
    glideInstall();
    GameWindow = 1;
    CurrentScreenMode = 0;
    ScreenTarget.width = SceneFrame::WIDTH;
    ScreenTarget.height = SceneFrame::HEIGHT;
    GlideEnable();
    texmgrInit(1);
    SelectRenderApi(1);  // the objects' polygons go through the pool's card routines
    glideBeginScene();
    CurrentDrawTable = &HardwareDrawTable;
    std::int64_t triangles = 0, polygons = 0;
    for (auto _ : state) {
        const std::int32_t before = GlideTriangles;
        drawSceneFrame(frame);
        polygons += PolygonsDrawn;
        glideShowFrame();
        triangles += GlideTriangles - before;
    }
    glideDisable();
    state.counters["polygons"] = benchmark::Counter(static_cast<double>(polygons) / state.iterations());
    state.counters["triangles"] = benchmark::Counter(static_cast<double>(triangles) / state.iterations());
}
BENCHMARK(BM_SceneFrameHardware800x600)->Unit(benchmark::kMillisecond);

}  // namespace
