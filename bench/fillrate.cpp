// Fill rate of the software scan converter: a full-screen quad (800 x 600)
// through ScanPolygon with FlatSpan and with ShadedSpan, in bytes per second
// against memcpy of the same 480,000 bytes. The flat fill should reach at
// least half of memcpy's rate, the shaded one at least a quarter of the flat
// one's (bench/drawpaths.sh prints the ratio).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "render/logbase.h"
#include "render/shapeint.h"
#include "render/spans.h"
#include "render/swscan.h"
#include "render/viewclip.h"

namespace {

constexpr int W = 800, H = 600;
constexpr std::int64_t BYTES = static_cast<std::int64_t>(W) * H;

struct Screen {
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(BYTES, 0);
    std::uint8_t row[256];
    ShapeVertex vertices[4]{};
    VertexList list{};
    RasterPolygon polygon{};
    Screen() {
        Logbase.buffer = pixels.data();
        BuildRowTable(W, H);
        Logbase.width = W;
        Logbase.height = H;
        ResetViewClip();
        SetClipWindow(0, W - 1, 0, H - 1);
        for (int i = 0; i < 256; ++i) row[i] = static_cast<std::uint8_t>(i ^ 0x55);
        ShapeState.colourRow = row;
        ShapeState.polygonColour = 0x37;
    }
    // The quad covering every pixel, shades 0 to 255 across it.
    void setUp(SpanRoutine span) {
        const int corners[4][2] = {{0, 0}, {W - 1, 0}, {W - 1, H - 1}, {0, H - 1}};
        for (int i = 0; i < 4; ++i) {
            ShapeVertex& v = vertices[i];
            v = {};
            v.screenX = corners[i][0] << 16;
            v.screenY = corners[i][1] << 16;
            v.z = 0x4000000;
            v.shade = (corners[i][0] * 255 / (W - 1)) << 16;
            v.flags = SV_PROJECTED | SV_SHADE;
            list.vertex[i] = &v;
        }
        list.count = 4;
        polygon = {};
        polygon.list = &list;
        polygon.firstSpan = span;
        PrepareScan(polygon);
    }
};

void fill(benchmark::State& state, SpanRoutine span) {
    Screen screen;
    screen.setUp(span);  // the scan leaves the prepared vertices as they are
    for (auto _ : state) {
        ScanPolygon(screen.polygon);
        benchmark::DoNotOptimize(screen.pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * BYTES);
}

void BM_FlatFullScreen(benchmark::State& state) { fill(state, FlatSpan); }
void BM_ShadedFullScreen(benchmark::State& state) { fill(state, ShadedSpan); }

void BM_MemcpyFullScreen(benchmark::State& state) {
    std::vector<std::uint8_t> source(BYTES, 0x37), target(BYTES, 0);
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), BYTES);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * BYTES);
}

BENCHMARK(BM_FlatFullScreen);
BENCHMARK(BM_ShadedFullScreen);
BENCHMARK(BM_MemcpyFullScreen);

}  // namespace
