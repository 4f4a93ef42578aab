// The HUD interpreter running our script for one frame (DoHud) with drawing
// stand-ins that only count lines, points and texts, reported per frame and
// per record of the main part; and the compiler on our script (CompileHud).
// A frame lasts 20 ms: the HUD's share is the per-frame time over 20 ms.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "cockpit/hud.h"
#include "cockpit/hudvars.h"
#include "cockpit/mfdview.h"
#include "core/bytes.h"
#include "core/datapath.h"
#include "core/memory.h"
#include "hwacl/hwacl.h"
#include "hwacl/tables.h"
#include "render/logbase.h"
#include "render/viewclip.h"

namespace {

std::int64_t drawnCount = 0;
DrawTable counting{};
void countLine() { ++drawnCount; }
void countStyled(const PatternedLineRecord&) { ++drawnCount; }
void countPixel(int, int, int) { ++drawnCount; }
int countText(const char*) {
    ++drawnCount;
    return 1;
}

void setUpOnce() {
    static bool ready = false;
    if (ready) return;
    ready = true;
    setenv("KBT", Q71_BINARY_DIR, 1);
    resetBaseDir();
    emmInit();
    BuildSineTables();
    hwaclInit();
    static std::vector<std::uint8_t> screen(640 * 400);
    ScreenTarget = {screen.data(), 640, 400, 640 * 400};
    ResetLogbase();
    BuildRowTable(640, 400);
    Logbase.width = 640;
    Logbase.height = 400;
    SetClipWindow(0, 639, 0, 399);
    counting = *CurrentDrawTable;  // the software set for fills; lines and points count
    counting.globalLine = countLine;
    counting.patternedLine = countStyled;
    counting.plotPixelClipped = countPixel;
    CurrentDrawTable = &counting;
    HudTextOut = countText;
    static MFDViewport* viewport = mfdCreateViewport(640, 400, 0, 0, 640, 400, 0, 0, nullptr, 0);
    mfdSelectViewport(viewport);
}

HudProgram* compileOurs() {
    ResetHudCompiler(HudVariableTable, HudDisplayTable);
    return CompileHud("q71hud");
}

// Records of the main part as written (branches not taken are counted too).
std::int64_t mainRecords(const HudProgram* program) {
    std::int64_t n = 0;
    for (std::int32_t at = program->mainEntry;; ++n) {
        const std::uint8_t* r = program->buffer + at;
        if (r[0] == HUDTOK_END) return n + 1;
        at += static_cast<std::int16_t>(readLe16(r + 1));
    }
}

void BM_DoHudOurScript(benchmark::State& state) {
    setUpOnce();
    HudProgram* program = compileOurs();
    ResetHudVariables();
    hudmode = 3;
    SHOWTARGET = 1;
    SHOWCUE = 1;
    RPM = 30;
    ALTITUDE = 12000;
    drawnCount = 0;
    for (auto _ : state) DoHud(program, 1);
    const std::int64_t records = mainRecords(program);
    state.SetItemsProcessed(state.iterations() * records);
    state.counters["records"] = static_cast<double>(records);
    state.counters["drawn/frame"] = static_cast<double>(drawnCount) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DoHudOurScript);

void BM_CompileHudOurScript(benchmark::State& state) {
    setUpOnce();
    for (auto _ : state) {
        emmFreeAll();
        benchmark::DoNotOptimize(compileOurs());
    }
}
BENCHMARK(BM_CompileHudOurScript);

}  // namespace
