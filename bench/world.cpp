// The terrain on our red1000 world, with the build folder as the base
// directory (KBT, unless set; "lev\" and "ss\" are built there): loading the world, the fine
// ground height at random points, and lines of sight between random points
// 200-2000 eight-foot units up and up to 40 tiles apart, from a fixed seed.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "core/datapath.h"
#include "core/memory.h"
#include "render/ss.h"
#include "sim/terrain.h"
#include "sim/world.h"

namespace {

constexpr std::int32_t WORLD_UNITS = 400 * 2048;  // 8-foot units across the map

void start() {
    static bool started = false;
    if (started) return;
    started = true;
    setenv("KBT", Q71_BINARY_DIR, 0);
    resetBaseDir();
    emmInit();
    ssInitialise();
}

void loadRed1000() {
    ReleaseWorlds();
    char path[DataPathMax];
    MakeBasePath(path, "lev\\red1000");
    LoadWorldFiles(path, nullptr);
}

void BM_LoadWorldFiles(benchmark::State& state) {
    start();
    for (auto _ : state) {
        // Each load makes 160,000 instances: the store starts afresh each time.
        state.PauseTiming();
        ReleaseWorlds();  // before the handle store starts over under it
        ssClose();
        emmInit();
        ssInitialise();
        state.ResumeTiming();
        loadRed1000();
    }
}
BENCHMARK(BM_LoadWorldFiles)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GetGroundHeightFine(benchmark::State& state) {
    start();
    loadRed1000();
    std::mt19937 random(71);
    std::uniform_int_distribution<std::int32_t> where(0, WORLD_UNITS * 256 - 1);
    std::vector<std::int32_t> points(4096);
    for (auto& p : points) p = where(random);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(GetGroundHeightFine(0, points[i], points[i + 1]));
        i = (i + 2) % points.size();
    }
}
BENCHMARK(BM_GetGroundHeightFine);

void BM_IsLineOfSightBlocked(benchmark::State& state) {
    start();
    loadRed1000();
    std::mt19937 random(71);
    std::uniform_int_distribution<std::int32_t> where(0, WORLD_UNITS - 1), apart(-40 * 2048, 40 * 2048),
        height(-2000, -200);
    std::vector<SegmentRecord> segments(1024);
    for (auto& s : segments) {
        s.startX = where(random);
        s.startZ = where(random);
        s.endX = s.startX + apart(random);
        s.endZ = s.startZ + apart(random);
        s.startY = height(random);
        s.endY = height(random);
    }
    std::size_t i = 0, blocked = 0;
    for (auto _ : state) {
        const SegmentRecord& s = segments[i];
        SetCurrentSegment(s.startX, s.startY, s.startZ, s.endX, s.endY, s.endZ);
        blocked += static_cast<std::size_t>(IsLineOfSightBlocked());
        i = (i + 1) % segments.size();
    }
    state.counters["blocked"] = benchmark::Counter(static_cast<double>(blocked) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_IsLineOfSightBlocked);

}  // namespace
