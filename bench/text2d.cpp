// 2D drawing: glyphs per second of Print (40 characters of "helvetic" 20 into
// an 800 x 600 target, unclipped and cut by the text window's top; run from
// the build folder, whose fonts/ the build makes), and
// StretchMemory at 1:1 (800 x 600) against memcpy of the same 480,000 bytes,
// and 640 x 480 scaled to 800 x 600, which should cost at most three times
// the 1:1 copy (bench/drawpaths.sh prints the ratio).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "hwacl/tables.h"
#include "render/font.h"
#include "render/logbase.h"
#include "render/stretch.h"
#include "render/swdraw.h"
#include "render/textwin.h"

namespace {

constexpr const char* LINE = "The quick brown fox jumps over a lazy do";  // 40 characters

struct Target {
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(800 * 600, 0);
    DrawTable draw{};
    FrameTable frame{};
    Target() {
        InstallSoftwareSet(draw, frame, nullptr);
        CurrentDrawTable = &draw;
        Logbase.buffer = pixels.data();
        Logbase.width = 800;
        Logbase.height = 600;
        BuildRowTable(800, 600);
    }
};

void printLine(benchmark::State& state, bool cutByTop) {
    Target target;
    BitmapFont* font = LoadFont("helvetic", 20);
    if (font == nullptr) {
        state.SkipWithError("font helvetic 20 not built");
        return;
    }
    SetFont(font);
    SetTextColour(15);
    SetTextWindow(0, 799, cutByTop ? 100 : 0, 599);
    for (auto _ : state) {
        SetTextPos(10, 105);  // rows 89-108: the window's top cuts 11 of them when set at 100
        Print(LINE);
        benchmark::DoNotOptimize(target.pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * 40);
}

void BM_PrintUnclipped(benchmark::State& state) { printLine(state, false); }
void BM_PrintCutByTop(benchmark::State& state) { printLine(state, true); }
BENCHMARK(BM_PrintUnclipped);
BENCHMARK(BM_PrintCutByTop);

void stretch(benchmark::State& state, int sourceWidth, int sourceHeight) {
    std::vector<std::uint8_t> source(static_cast<std::size_t>(sourceWidth) * sourceHeight);
    for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<std::uint8_t>(i * 31 + (i >> 9));
    std::vector<std::uint8_t> target(800 * 600, 0);
    SetStretchSource(1, source.data(), sourceWidth, sourceHeight);
    SetStretchSourceRect(0, 0, sourceWidth, sourceHeight);
    SetStretchDest(1, target.data(), 800, 600);
    SetStretchDestRect(0, 0, 800, 600);
    for (auto _ : state) {
        StretchMemory();
        benchmark::DoNotOptimize(target.data());
    }
    state.SetBytesProcessed(state.iterations() * 800 * 600);
}

void BM_StretchMemory800x600(benchmark::State& state) { stretch(state, 800, 600); }
void BM_StretchMemory640x480To800x600(benchmark::State& state) { stretch(state, 640, 480); }
BENCHMARK(BM_StretchMemory800x600);
BENCHMARK(BM_StretchMemory640x480To800x600);

void BM_Memcpy480000(benchmark::State& state) {
    std::vector<std::uint8_t> source(800 * 600, 7), target(800 * 600, 0);
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size());
        benchmark::DoNotOptimize(target.data());
    }
    state.SetBytesProcessed(state.iterations() * 800 * 600);
}
BENCHMARK(BM_Memcpy480000);

}  // namespace
