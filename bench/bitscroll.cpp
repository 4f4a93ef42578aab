// The single-mission list's bitmap scroll drawn into its 400 x 300 region:
// eight bands of 400 x 38 (the last one cut by the region's foot), scrolled
// by two rows, each band a hot region. Beside it the yardstick the issue sets:
// a memcpy of the region's 120,000 bytes (the scroll should stay within three
// times its time).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "gui/bitmaps.h"
#include "gui/bitscroll.h"
#include "gui/feconfig.h"
#include "planner/wint.h"

namespace {

constexpr int WIDTH = 400, HEIGHT = 300, BANDS = 8, BAND_HEIGHT = 38;

void BM_DrawBitmapScroll(benchmark::State& state) {
    std::vector<std::uint8_t> target(WIDTH * HEIGHT);
    std::vector<std::uint8_t> bandPixels(static_cast<std::size_t>(BANDS) * WIDTH * BAND_HEIGHT);
    for (std::size_t i = 0; i < bandPixels.size(); ++i) bandPixels[i] = static_cast<std::uint8_t>(i * 13);
    PictureEntry pictures[BANDS];
    MissionEntry entries[BANDS];
    for (int b = 0; b < BANDS; ++b) {
        pictures[b].width = WIDTH;
        pictures[b].height = BAND_HEIGHT;
        pictures[b].pixels = bandPixels.data() + static_cast<std::size_t>(b) * WIDTH * BAND_HEIGHT;
        entries[b].bitmap = b;
    }
    MissionType type;
    type.entries = entries;
    type.entryCount = BANDS;
    type.totalHeight = BANDS * BAND_HEIGHT;
    BitmapRegion region;
    region.width = WIDTH;
    region.height = HEIGHT;
    region.pixels = target.data();
    std::int32_t position = 2;
    BitmapScroll scroll;
    scroll.types = &type;
    scroll.typeCount = 1;
    scroll.bitmaps = pictures;
    scroll.bitmapCount = BANDS;
    scroll.region = &region;
    scroll.position = &position;
    wintAllocForRegion(&region, BANDS);
    for (auto _ : state) {
        DrawBitmapScroll(&scroll);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    wintFreeForRegion(&region);
    state.SetBytesProcessed(state.iterations() * WIDTH * HEIGHT);
}
BENCHMARK(BM_DrawBitmapScroll);

void BM_MemcpyRegion(benchmark::State& state) {
    std::vector<std::uint8_t> from(WIDTH * HEIGHT, 7), to(WIDTH * HEIGHT);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), to.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * WIDTH * HEIGHT);
}
BENCHMARK(BM_MemcpyRegion);

}  // namespace
