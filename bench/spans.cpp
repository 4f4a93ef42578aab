// Pixel rates of every span routine, one thread: 600 spans (one a row) of an
// 800 x 600 target, each from column y mod 16 to column 799 (varied
// alignments), in bytes written per second against memcpy of the target's
// 480,000 bytes. Floors (bench/spans.sh prints the ratios): FlatSpan 1/2;
// the vector spans (fill styles, query marker and counter) 1/4; ShadedSpan
// 1/40; the affine textured and transparent spans 1/64; dithered,
// translucent, shimmer and picture 1/100; the perspective spans 1/200. Also
// the plane clipper (10 vertices, 11 planes) and the re-run of 300 queries.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "render/fadetab.h"
#include "render/logbase.h"
#include "render/palette.h"
#include "render/polyclip.h"
#include "render/polypipe.h"
#include "render/query.h"
#include "render/shapeint.h"
#include "render/shaperend.h"
#include "render/spans.h"
#include "render/swdraw.h"
#include "render/swscan.h"
#include "render/viewclip.h"

namespace {

constexpr int W = 800, H = 600;
constexpr std::int64_t BYTES = static_cast<std::int64_t>(W) * H;
// One unit in 16.16 fixed point, the same format as the columns shifted left by 16 below.
constexpr std::int32_t T = 0x10000;

// Points the renderer's global state at this object's buffers, so a Target must outlive every span
// call made while it is current.
struct Target {
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(BYTES);
    std::vector<std::uint8_t> texels = std::vector<std::uint8_t>(512 * 512);
    std::uint8_t row[256];
    std::int64_t written = 0;
    Target() {
        ShapeRendererInit();
        Logbase.buffer = pixels.data();
        BuildRowTable(W, H);
        Logbase.width = W;
        Logbase.height = H;
        ResetViewClip();
        SetClipWindow(0, W - 1, 0, H - 1);
        // Pixels and texels get varied patterns so that spans reading the target or texture meet
        // mixed values; texels stay in 0..63.
        for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 7);
        for (std::size_t i = 0; i < texels.size(); ++i) texels[i] = static_cast<std::uint8_t>((i * 13) % 64);
        for (int i = 0; i < 256; ++i) row[i] = static_cast<std::uint8_t>(i ^ 0x55);
        ShapeState.colourRow = row;
        ShapeState.polygonColour = 0x37;
        ShapeState.queryId = 5;
        ShapeTextureBase = texels.data();
        ShapeTextureBytes = static_cast<std::uint32_t>(texels.size());
        ShapeTextureWindow.combined = (63u << 8) | 127u;  // 128 x 64 for the masked spans
        std::vector<std::uint8_t> palette(768);
        // A grey ramp in which each channel is i / 4, so entry 255 gives 63.
        for (int i = 0; i < 256; ++i) palette[3 * i] = palette[3 * i + 1] = palette[3 * i + 2] = static_cast<std::uint8_t>(i / 4);
        // The fade tables are reset before they are built and reset again in the destructor, so
        // each Target starts from the same state.
        fadetabReset();
        fadetabInit();
        fadetabBuild(palette.data(), 0);
        SelectedPaletteIndex = 0;
        SetShadeShift(2);
        // Counts the pixels the spans cover, from column y mod 16 to column 799 inclusive: each 16
        // rows give 12800 - 120 = 12680, and 37 such blocks plus 8 rows (6372) make 475,532 per
        // pass.
        for (int y = 0; y < H; ++y) written += W - y % 16;
    }
    ~Target() { fadetabReset(); }
};

// Every row gets new left and right edges; apart from the two columns and the row, each field
// differs between the ends, and the last field takes nearDepth on the left and farDepth on the
// right.
void spans(benchmark::State& state, SpanRoutine span, std::int32_t nearDepth = 0x100000, std::int32_t farDepth = 0x1000000) {
    Target target;
    for (auto _ : state) {
        for (int y = 0; y < H; ++y) {
            // Row 20, for example, starts at column 4, since 20 mod 16 = 4.
            SpanLeft = SpanEdge{(y % 16) << 16, y << 16, 3 * T + 0x8000, y * T / 3, 0x8000, nearDepth};
            SpanRight = SpanEdge{(W - 1) << 16, y << 16, 400 * T, y * T / 3 + 150 * T, 255 * T, farDepth};
            span();
        }
        benchmark::DoNotOptimize(target.pixels.data());
        benchmark::ClobberMemory();
    }
    // Bytes are counted as the pixels actually covered (written), not the full 480,000, so the
    // comparison with memcpy is per byte written.
    state.SetBytesProcessed(state.iterations() * target.written);
}

void BM_Memcpy(benchmark::State& state) {
    std::vector<std::uint8_t> source(BYTES, 0x37), to(BYTES, 0);
    for (auto _ : state) {
        std::memcpy(to.data(), source.data(), BYTES);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * BYTES);
}
BENCHMARK(BM_Memcpy);

// Defines and registers one benchmark for each named routine, with the default depths of spans.
#define Q71_SPAN_BENCH(name)                                            \
    void BM_##name(benchmark::State& state) { spans(state, name); } \
    BENCHMARK(BM_##name)
Q71_SPAN_BENCH(FlatSpan);
Q71_SPAN_BENCH(FillSpanChecker);
Q71_SPAN_BENCH(FillSpanXor);
Q71_SPAN_BENCH(FillSpanAnd);
Q71_SPAN_BENCH(FillSpanOr);
Q71_SPAN_BENCH(FillSpanLighten);
Q71_SPAN_BENCH(FillSpanDarken);
Q71_SPAN_BENCH(QueryMarkSpan);
Q71_SPAN_BENCH(QueryCountSpan);
Q71_SPAN_BENCH(ShadedSpan);
Q71_SPAN_BENCH(DitheredShadedSpan);
Q71_SPAN_BENCH(TextureSpanAffineShifted);
Q71_SPAN_BENCH(TextureSpanAffine);
Q71_SPAN_BENCH(TransparentSpanAffineShifted);
Q71_SPAN_BENCH(TransparentSpanAffine);
Q71_SPAN_BENCH(TranslucentSpan);
Q71_SPAN_BENCH(ShimmerSpan);
Q71_SPAN_BENCH(PictureSpan);
#undef Q71_SPAN_BENCH

// The perspective spans with depths that keep the correction on.
void BM_TextureSpanPerspectiveShifted(benchmark::State& state) { spans(state, TextureSpanPerspectiveShifted); }
void BM_TransparentSpanPerspectiveShifted(benchmark::State& state) { spans(state, TransparentSpanPerspectiveShifted); }
// The unshifted perspective spans start at depth 0x10000 rather than the default 0x100000, while
// the far depth stays the same.
void BM_TextureSpanPerspective(benchmark::State& state) { spans(state, TextureSpanPerspective, 0x10000, 0x1000000); }
void BM_TransparentSpanPerspective(benchmark::State& state) { spans(state, TransparentSpanPerspective, 0x10000, 0x1000000); }
BENCHMARK(BM_TextureSpanPerspectiveShifted);
BENCHMARK(BM_TransparentSpanPerspectiveShifted);
BENCHMARK(BM_TextureSpanPerspective);
BENCHMARK(BM_TransparentSpanPerspective);

// A decagon cut by 11 planes through its middle region.
void BM_ClipPolygonToPlanes(benchmark::State& state) {
    ShapeVertex vertices[40]{};
    VertexList list{};
    std::vector<ClipPlane> planes(11);
    // Each plane is built from three points: two on a circle of radius 300 at angle a, at heights
    // 0 and 100, and a third at angle a + 1, for example a = 0.571 for plane 1.
    for (int i = 0; i < 11; ++i) {
        const float a = static_cast<float>(i) * 0.571f;
        ClipPlaneFromFloats(planes[static_cast<std::size_t>(i)], 300.0f * __builtin_cosf(a), 300.0f * __builtin_sinf(a), 0.0f,
                            300.0f * __builtin_cosf(a), 300.0f * __builtin_sinf(a), 100.0f,
                            300.0f * __builtin_cosf(a + 1.0f), 300.0f * __builtin_sinf(a + 1.0f), 0.0f);
    }
    RasterPolygon polygon{};
    std::int64_t kept = 0;
    for (auto _ : state) {
        // The decagon and its list are rebuilt inside the timed loop, so every call starts from
        // the same 10 vertices, and that rebuild is timed along with the clip.
        for (int i = 0; i < 10; ++i) {
            const float a = static_cast<float>(i) * 0.628f;
            vertices[i] = ShapeVertex{};
            // The vertices lie on a circle of radius 400, stepped by 0.628 radians.
            vertices[i].x = static_cast<std::int32_t>(400.0f * __builtin_cosf(a));
            vertices[i].y = static_cast<std::int32_t>(400.0f * __builtin_sinf(a));
            vertices[i].z = 1000;
            vertices[i].flags = SV_TEXTURE;
            list.vertex[i] = &vertices[i];
        }
        list.count = 10;
        polygon.list = &list;
        polygon.flags = RP_PROJECTED;
        ClipPolygonToPlanes(polygon, planes.data(), 11);
        // The kept total only feeds DoNotOptimize, so the clip result is not discarded.
        kept += polygon.list->count;
        benchmark::DoNotOptimize(polygon.list);
    }
    // No user counters: the CSV report of bench/spans.sh needs the same columns in every row.
    benchmark::DoNotOptimize(kept);
}
BENCHMARK(BM_ClipPolygonToPlanes);

// 300 query polygons of 20 x 20 pixels re-run (counted) over the target.
void BM_RunVisibilityQueries(benchmark::State& state) {
    Target target;
    DrawTable software{};
    FrameTable frames{};
    InstallSoftwareSet(software, frames, nullptr);
    // The previous draw table is saved here and restored at the end.
    DrawTable* savedTable = CurrentDrawTable;
    CurrentDrawTable = &software;
    SetClipWindow(0, W - 1, 0, H - 1);
    InitShapeInterpreter();
    InitVisibilityQueries();
    ClearVisibilityQueries();
    // Turns a vertex index into a byte offset into ShapeVertices; record 3, for example, becomes 3
    // * sizeof(ShapeVertex).
    auto ref = [](int record) { return static_cast<std::uint16_t>(record * sizeof(ShapeVertex)); };
    for (int q = 0; q < VISIBILITY_QUERIES; ++q) {
        // Lays the queries out in 30 columns 26 pixels apart and rows 55 pixels apart; query 299
        // sits at (754, 495), and its square ends at (774, 515), inside the 800 x 600 target.
        const int x = (q % 30) * 26, y = (q / 30) * 55;
        const int corners[4][2] = {{x, y}, {x + 20, y}, {x + 20, y + 20}, {x, y + 20}};
        for (int i = 0; i < 4; ++i) {
            ShapeVertex& v = ShapeVertices[i];
            v = ShapeVertex{};
            // Screen coordinates are stored in 16.16 fixed point.
            v.screenX = corners[i][0] << 16;
            v.screenY = corners[i][1] << 16;
            v.z = 0x100000;
            v.flags = SV_PROJECTED;
        }
        const std::uint16_t refs[4] = {ref(0), ref(1), ref(2), ref(3)};
        // Query ids cycle through 0 to 15.
        ShapeState.queryId = q & 15;
        EmitQueryPolygon(4, refs);
    }
    std::int64_t visible = 0;
    // Only the re-run of the recorded queries is timed; the queries are emitted once, before the
    // loop.
    for (auto _ : state) {
        for (int q = 0; q < VisibilityQueryCount; ++q) {
            RunVisibilityQuery(VisibilityQueries[q]);
            visible += VisibilityQueries[q].visible;
        }
    }
    benchmark::DoNotOptimize(visible);
    // The query count is checked only after timing, so a shortfall still reports a time but marks
    // the run as an error.
    if (VisibilityQueryCount != VISIBILITY_QUERIES) state.SkipWithError("the 300 queries were not recorded");
    // Clears the queries and puts back the saved draw table so the globals are not left pointing
    // at this function's local table.
    ClearVisibilityQueries();
    CurrentDrawTable = savedTable;
}
BENCHMARK(BM_RunVisibilityQueries);

}  // namespace
