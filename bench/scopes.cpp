// The radar scopes at full detail against the same lines drawn straight
// through the MFD primitives (the tables and tick ends computed beforehand),
// into a 640 x 400 target through the software drawing set: the scopes' own
// cost over their drawing should stay small.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "cockpit/instman.h"
#include "cockpit/mfdview.h"
#include "cockpit/scopes.h"
#include "cockpit/symbols.h"
#include "core/fixmath.h"
#include "hwacl/hwacl.h"
#include "render/logbase.h"
#include "render/viewclip.h"

namespace {

// The two end points of one segment, in the viewport coordinates that mfdDrawLine takes.
struct Line {
    std::int32_t x1, y1, x2, y2;
};

// Every benchmark draws into one shared 640 x 400 buffer. hwaclInit and the sine tables run only
// on the first call; the target, row table, clip window and viewport are set again on every call.
void setUp() {
    static bool ready = false;
    static std::vector<std::uint8_t> screen(640 * 400);
    if (!ready) {
        hwaclInit();
        BuildSineTables();
        ready = true;
    }
    ScreenTarget = {screen.data(), 640, 400, 640 * 400};
    ResetLogbase();
    BuildRowTable(640, 400);
    Logbase.width = 640;
    Logbase.height = 400;
    SetClipWindow(0, 639, 0, 399);
    // The viewport is created once and kept in a static, so later calls select the same viewport
    // again.
    static MFDViewport* viewport = mfdCreateViewport(1000, 1000, 500, 500, 300, 300, 170, 50, nullptr, 0);
    mfdSelectViewport(viewport);
    mfdSetViewport(-500, 499, -500, 499);
}

// The forward scope's lines at detail 2, heading 0, style 1.
std::vector<Line> forwardLines() {
    const ForwardScopeTables& t = GetForwardScopeTables();
    std::vector<Line> lines;
    // Each arc has 25 points joined by 24 segments, and the right and left arcs are interleaved.
    for (int j = 1; j < 25; ++j) {
        lines.push_back({t.arcRight[j][0], t.arcRight[j][1], t.arcRight[j - 1][0], t.arcRight[j - 1][1]});
        lines.push_back({t.arcLeft[j][0], t.arcLeft[j][1], t.arcLeft[j - 1][0], t.arcLeft[j - 1][1]});
    }
    // The 50 points of the half table give 49 segments; the line after this one closes the loop
    // from point 0 back to point 49.
    for (int j = 1; j < 50; ++j) lines.push_back({t.half[j][0], t.half[j][1], t.half[j - 1][0], t.half[j - 1][1]});
    lines.push_back({t.half[0][0], t.half[0][1], t.half[49][0], t.half[49][1]});
    // The angle starts at 0xFFFF and steps by 1820. Only angles under 0x2AA8 or over 0xD548 are
    // kept: i = 0, i = 1 to 6 (a = 1819 to 10919) and i = 31 to 35, which makes 12 ticks.
    std::uint32_t a = 0xFFFF;
    for (int i = 0; i < 36; ++i, a = (a + 1820) & 0xFFFF) {
        if (!(a < 0x2AA8 || a > 0xD548)) continue;
        const std::int32_t s = sineOf(static_cast<Angle>(a)), c = cosineOf(static_cast<Angle>(a));
        // Every ninth tick reaches in to 700, other odd ticks to 720 and even ticks to 710. All
        // ticks start at 748, measured from (0, 350).
        const std::int32_t inner = i % 9 == 0 ? 700 : (i & 1) ? 720 : 710;
        lines.push_back({(s * 748) >> 15, 350 - ((c * 748) >> 15), (s * inner) >> 15, 350 - ((c * inner) >> 15)});
    }
    return lines;
}

// Only the detail field is set; the rest of the MFD stays zeroed.
void BM_ForwardScope(benchmark::State& state) {
    setUp();
    MFD mfd{};
    mfd.detail = 2;
    for (auto _ : state) DrawForwardScope(11, &mfd, 1);
}
BENCHMARK(BM_ForwardScope);

// The loop draws the same lines, dot, box and stub in colour 17. The viewport is set again each
// pass, before the box, so every iteration draws the box under the same window.
void BM_ForwardScopeLinesAlone(benchmark::State& state) {
    setUp();
    const std::vector<Line> lines = forwardLines();
    for (auto _ : state) {
        for (const Line& l : lines) mfdDrawLine(17, l.x1, l.y1, l.x2, l.y2);
        mfdPlot(17, 0, 350);
        mfdSetViewport(-500, 499, -500, 499);
        mfdDrawBox(17, -50, -495, 50, -455);
        mfdDrawLine(17, 0, -455, 0, -400);
    }
}
BENCHMARK(BM_ForwardScopeLinesAlone);

void BM_CircularScope(benchmark::State& state) {
    setUp();
    MFD mfd{};
    mfd.detail = 2;
    for (auto _ : state) DrawCircularScope(100, &mfd);
}
BENCHMARK(BM_CircularScope);

// The two circle tables are built once and kept across runs, so the timed loop pays only for
// drawing them.
void BM_CircularScopeLinesAlone(benchmark::State& state) {
    setUp();
    static CircleTable* outer = mfdMakeCircle(400, 50);
    static CircleTable* inner = mfdMakeCircle(200, 50);
    std::vector<Line> ticks;
    std::uint32_t a = 0xFFFF;
    // Twelve ticks step by 0x1554 from 0xFFFF, covering the whole circle. Every third tick reaches
    // in to 350, other odd ticks to 370 and even ticks to 360, all from 398 around the origin.
    for (int i = 0; i < 12; ++i, a = (a + 0x1554) & 0xFFFF) {
        const std::int32_t s = sineOf(static_cast<Angle>(a)), c = cosineOf(static_cast<Angle>(a));
        const std::int32_t r = i % 3 == 0 ? 350 : (i & 1) ? 370 : 360;
        ticks.push_back({(s * 398) >> 15, -((c * 398) >> 15), (s * r) >> 15, -((c * r) >> 15)});
    }
    for (auto _ : state) {
        mfdDrawCircle(17, 0, 0, outer);
        mfdDrawCircle(17, 0, 0, inner);
        mfdPlot(17, 0, 0);
        for (const Line& l : ticks) mfdDrawLine(17, l.x1, l.y1, l.x2, l.y2);
        mfdSetViewport(-500, 499, -500, 499);
        mfdDrawBox(17, -50, -495, 50, -455);
        mfdDrawLine(17, 0, -455, 0, -400);
    }
}
BENCHMARK(BM_CircularScopeLinesAlone);

}  // namespace
