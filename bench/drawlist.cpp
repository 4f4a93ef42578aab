// A frame's draw list (items added, one flush) from 500 to 20,000 items: up
// to 3000 the list sorts once when flushed, past that every item replaces the
// one with the largest draw key; the fitted complexity over the range shows
// that an item past the 3000th costs no more than its share of a sort. Also
// the two per-primitive services: the 2D line clipper and the vertex
// projection.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "core/fixmath.h"
#include "core/memory.h"
#include "hwacl/hwacl.h"
#include "render/drawlist.h"
#include "render/services.h"
#include "render/viewclip.h"

namespace {

std::int64_t itemsDrawn = 0;
void countItem(DrawItem&) { ++itemsDrawn; }

// Depths and keys of a frame, seeded so every run sorts the same list.
struct Frame {
    std::vector<std::int32_t> depths;
    std::vector<std::int16_t> keys;
    explicit Frame(int items) {
        ResetRandomSeed();
        for (int i = 0; i < items; ++i) {
            std::uint16_t depth = NextRandom() & 0x3FFF;
            depths.push_back(static_cast<std::int32_t>(static_cast<std::uint32_t>(depth) << 16));
            keys.push_back(static_cast<std::int16_t>(depth));
        }
    }
};

void setUp() {
    hwaclInit();
    ResetDrawList();
    for (DrawKindFn& routine : DrawListKindRoutines) routine = countItem;
}

void runFrame(const Frame& frame) {
    ClearDrawList();
    for (std::size_t i = 0; i < frame.depths.size(); ++i) {
        DrawListCurrent->z = frame.depths[i];
        DrawListCurrent->kind = 0;
        DrawListCurrent->shape = 0;
        AddDrawItem(frame.keys[i]);
    }
    FlushDrawList();
}

void BM_DrawListFrame(benchmark::State& state) {
    setUp();
    Frame frame(static_cast<int>(state.range(0)));
    for (auto _ : state) runFrame(frame);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
    benchmark::DoNotOptimize(itemsDrawn);
}
BENCHMARK(BM_DrawListFrame)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(3000)
    ->Arg(5000)
    ->Arg(8000)
    ->Arg(12000)
    ->Arg(16000)
    ->Arg(20000)
    ->Complexity()
    ->Unit(benchmark::kMicrosecond);

void BM_ClipLine2D(benchmark::State& state) {
    SetClipWindow(0, 639, 0, 399);
    ResetRandomSeed();
    std::vector<std::int16_t> ends(4 * 1024);
    for (std::int16_t& e : ends) e = static_cast<std::int16_t>(static_cast<std::int16_t>(NextRandom()) >> 5);
    std::int64_t visible = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < ends.size(); i += 4) {
            std::int16_t x0 = ends[i], y0 = ends[i + 1], x1 = ends[i + 2], y1 = ends[i + 3];
            visible += ClipLine2D(x0, y0, x1, y1);
        }
    }
    benchmark::DoNotOptimize(visible);
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_ClipLine2D);

void BM_ProjectShapeVertices(benchmark::State& state) {
    ResetDrawList();
    SetProjectionCentre(320, 200);
    ResetRandomSeed();
    std::vector<ShapeVertex> vertices(255);
    std::vector<ShapeVertex*> list;
    for (ShapeVertex& v : vertices) {
        v.x = static_cast<std::int16_t>(NextRandom()) * 64;
        v.y = static_cast<std::int16_t>(NextRandom()) * 64;
        // Half the depths below 2^23, half above.
        v.z = 0x10000 + static_cast<std::int32_t>(NextRandom()) * 256;
        list.push_back(&v);
    }
    for (auto _ : state) {
        for (ShapeVertex& v : vertices) v.flags = 0;
        ProjectShapeVertices(list.data(), 255);
        benchmark::DoNotOptimize(vertices.data());
    }
    state.SetItemsProcessed(state.iterations() * 255);
}
BENCHMARK(BM_ProjectShapeVertices);

}  // namespace
