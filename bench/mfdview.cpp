// MFD coordinate conversion by the viewport's look-up tables against the
// formula they hold (a multiplication and a division per coordinate), and
// mfdDrawLine into a 640 x 400 target through the software drawing set.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "cockpit/mfdview.h"
#include "core/fixmath.h"
#include "hwacl/hwacl.h"
#include "render/logbase.h"
#include "render/viewclip.h"

namespace {

// A 1000 x 1000 MFD onto a 300 x 200 rectangle of a 640 x 400 screen.
MFDViewport* makeViewport() {
    static MFDViewport* viewport = mfdCreateViewport(1000, 1000, 500, 500, 300, 200, 170, 100, nullptr, 0);
    mfdSelectViewport(viewport);
    return viewport;
}

// Coordinates inside the MFD's range, the same every run.
std::vector<std::int32_t> coordinates(int count) {
    ResetRandomSeed();
    std::vector<std::int32_t> out;
    for (int i = 0; i < count; ++i) out.push_back(static_cast<std::int32_t>(NextRandom() % 1000) - 500);
    return out;
}

void BM_ConvertByTable(benchmark::State& state) {
    makeViewport();
    const std::vector<std::int32_t> xs = coordinates(4096);
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (std::int32_t x : xs) sum += mfdToPixelX(x) + mfdToPixelY(x);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 2 * static_cast<std::int64_t>(xs.size()));
}
BENCHMARK(BM_ConvertByTable);

// What each conversion would cost without the tables.
void BM_ConvertByFormula(benchmark::State& state) {
    const MFDViewport& v = *makeViewport();
    std::int64_t px = v.px, py = v.py, x0 = v.X0, y0 = v.Y0, pw = v.pw, ph = v.ph, w = v.W, h = v.H;
    // Read from memory as the viewport's fields are, not folded into constants.
    benchmark::DoNotOptimize(px);
    benchmark::DoNotOptimize(py);
    benchmark::DoNotOptimize(x0);
    benchmark::DoNotOptimize(y0);
    benchmark::DoNotOptimize(pw);
    benchmark::DoNotOptimize(ph);
    benchmark::DoNotOptimize(w);
    benchmark::DoNotOptimize(h);
    const std::vector<std::int32_t> xs = coordinates(4096);
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (std::int32_t x : xs) {
            sum += px + (x + x0) * pw / w;
            sum += py + (x + y0) * ph / h;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 2 * static_cast<std::int64_t>(xs.size()));
}
BENCHMARK(BM_ConvertByFormula);

void BM_DrawLine(benchmark::State& state) {
    hwaclInit();
    static std::vector<std::uint8_t> screen(640 * 400);
    ScreenTarget = {screen.data(), 640, 400, 640 * 400};
    ResetLogbase();
    BuildRowTable(640, 400);
    Logbase.width = 640;
    Logbase.height = 400;
    SetClipWindow(0, 639, 0, 399);
    makeViewport();
    mfdSetViewport(-500, 499, -500, 499);
    const std::vector<std::int32_t> ends = coordinates(4096);
    for (auto _ : state) {
        for (std::size_t i = 0; i + 3 < ends.size(); i += 4) mfdDrawLine(254, ends[i], ends[i + 1], ends[i + 2], ends[i + 3]);
        benchmark::DoNotOptimize(screen.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(ends.size() / 4));
}
BENCHMARK(BM_DrawLine);

}  // namespace
