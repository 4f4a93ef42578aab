// The moving map's scroll buffer: UpdateMovingMap stepping a quarter tile
// east per call (only the border of tiles redrawn) against a forced redraw
// of the whole window, in each zoom mode (the buffer's reason to exist), and
// DrawMovingMap turning the window over a 256 x 256 page.
#include <benchmark/benchmark.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "cockpit/mfdview.h"
#include "cockpit/movmap.h"
#include "core/fixmath.h"
#include "hwacl/hwacl.h"
#include "hwacl/tables.h"
#include "render/logbase.h"
#include "render/swdraw.h"
#include "sim/world.h"

namespace {

constexpr std::int32_t TILE = 524288;  // world units

// A 400 x 400 world of 40 distinct tiles, read as the game reads its files.
struct MapFixture {
    std::vector<std::uint8_t> tiles = std::vector<std::uint8_t>(MAP_TILE_STORE_BYTES);
    std::vector<std::uint8_t> buffer = std::vector<std::uint8_t>(MAP_BUFFER_SIZE * MAP_BUFFER_SIZE);
    std::vector<std::uint8_t> screen = std::vector<std::uint8_t>(256 * 256);
    DrawTable draw{};
    FrameTable frames{};
    MapFixture() {
        InstallSoftwareSet(draw, frames, nullptr);
        CurrentDrawTable = &draw;
        CurrentFrameTable = &frames;
        SetLogbase(screen.data(), 256, 256);
        MapTileStore = tiles.data();
        MapScrollBuffer = buffer.data();
        CurrentWorldWidth = CurrentWorldHeight = 400;
        std::vector<std::uint8_t> file(10 + 2 * 400 * 400, 0);
        file[0] = file[4] = 0x90;  // 400
        file[1] = file[5] = 0x01;
        file[8] = 40;
        for (int i = 0; i < 400 * 400; ++i) file[10 + 2 * static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((i * 7 + i / 400) % 40);
        ReadMovingMapIndex(file.data(), file.size(), 400, 400, "bench.map");
        std::vector<std::uint8_t> picture(320 * 3 * 17);
        for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<std::uint8_t>(i * 13 % 251);
        ReadMapTiles(picture.data(), 320, 3 * 17, 40, "bench.lbm");
    }
};

MapFixture& fixture() {
    static MapFixture f;
    return f;
}

// Stepping east a quarter tile a call: the border of the window each time.
void BM_UpdateMovingMapStep(benchmark::State& state) {
    fixture();
    const int zoom = static_cast<int>(state.range(0));
    std::int32_t x = 20 * TILE;
    const std::int32_t z = 200 * TILE;
    UpdateMovingMap(x, z, zoom, 1);
    std::int64_t tiles = 0;
    for (auto _ : state) {
        x += TILE / 4;
        if (x > 380 * TILE) {
            state.PauseTiming();
            x = 20 * TILE;
            UpdateMovingMap(x, z, zoom, 1);
            state.ResumeTiming();
        }
        UpdateMovingMap(x, z, zoom, 0);
        tiles += MovingMap.tilesDrawn;
    }
    state.counters["tiles/call"] = benchmark::Counter(static_cast<double>(tiles), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_UpdateMovingMapStep)->Arg(64)->Arg(200)->Arg(400);

// The same positions with every call forced to redraw the whole window.
void BM_UpdateMovingMapForced(benchmark::State& state) {
    fixture();
    const int zoom = static_cast<int>(state.range(0));
    std::int32_t x = 20 * TILE;
    const std::int32_t z = 200 * TILE;
    std::int64_t tiles = 0;
    for (auto _ : state) {
        x += TILE / 4;
        if (x > 380 * TILE) x = 20 * TILE;
        UpdateMovingMap(x, z, zoom, 1);
        tiles += MovingMap.tilesDrawn;
    }
    state.counters["tiles/call"] = benchmark::Counter(static_cast<double>(tiles), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_UpdateMovingMapForced)->Arg(64)->Arg(200)->Arg(400);

// The window turned over a 256 x 256 page at a heading that is no right angle.
void BM_DrawMovingMap(benchmark::State& state) {
    MapFixture& f = fixture();
    static MFDViewport* page = mfdCreateViewport(1000, 1000, 500, 500, 256, 256, 0, 0, nullptr, 0);
    mfdSelectViewport(page);
    UpdateMovingMap(150 * TILE, 200 * TILE, 50, 1);
    Angle heading = 0x1234;
    for (auto _ : state) {
        DrawMovingMap(heading);
        heading = static_cast<Angle>(heading + 97);
        benchmark::DoNotOptimize(f.screen.data());
    }
    state.SetItemsProcessed(state.iterations() * 256 * 256);
}
BENCHMARK(BM_DrawMovingMap);

}  // namespace
