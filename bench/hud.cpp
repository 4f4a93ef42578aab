// The HUD interpreter running our script for one frame (DoHud) with drawing
// stand-ins that only count lines, points and texts, reported per frame and
// per record of the main part; and the compiler on our script (CompileHud).
// Then the script in an air-to-air fight: 150 enemy planes ahead as sensor
// contacts, our pitch ladder, a target in the shoot circle; the symbol list
// collecting 50 contacts; and the ladder per bar drawn. A frame lasts 20 ms:
// the HUD's share is the per-frame time over 20 ms.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "avionics/contacts.h"
#include "avionics/target.h"
#include "avionics/views.h"
#include "cockpit/hud.h"
#include "cockpit/huddisp.h"
#include "cockpit/hudvars.h"
#include "cockpit/hudweapon.h"
#include "cockpit/ladders.h"
#include "cockpit/mfdview.h"
#include "cockpit/shootcue.h"
#include "core/bytes.h"
#include "core/datapath.h"
#include "core/memory.h"
#include "hwacl/hwacl.h"
#include "hwacl/tables.h"
#include "render/drawlist.h"
#include "render/logbase.h"
#include "render/ss.h"
#include "render/viewclip.h"
#include "render/viewmatrix.h"
#include "sim/gamestate.h"
#include "sim/sides.h"
#include "sim/wpalien.h"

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

std::int16_t noShape(const char*) { return 0; }
void noShapeCall(std::int16_t) {}
void noShapeSequence(std::int16_t, int) {}
constexpr SuperShapeCallRedirect noShapes = {noShape, noShapeCall, noShapeCall, noShapeSequence};
std::uint8_t sideOf(std::uint8_t allegiance) { return allegiance == 0 ? 0 : 1; }
std::uint8_t relation(std::uint8_t a, std::uint8_t b) { return sideOf(a) == sideOf(b) ? RELATION_ALLY : RELATION_ENEMY; }

constexpr ObjectId PLAYER = 1;
constexpr int FIGHT_PLANES = 150;

// The player level at 10,000 feet heading north with an AIM120C selected,
// the camera in its cockpit, and `contacts` enemy planes spread ahead of it
// as close-sweep contacts, the first the current target in the middle of the
// range band; our ladder selected.
void setUpFight(int contacts) {
    setUpOnce();
    SsCallRedirect = &noShapes;
    SideHooks.relation = relation;
    SideHooks.allegianceSide = sideOf;
    static bool planes = false;
    if (!planes) {
        planes = true;
        AllocPlaneTable();
        AllocPlanes();
    }
    ResetPlanes();
    CreatePlane(PLAYER, 0, 0, 0, 0, 0, 0);
    PlayerPlaneId = PLAYER;
    Plane* player = GetPlane(PLAYER);
    player->pos = {0, -(1250 << 8), 0};
    player->fmSpeed = 250.0f;
    player->fmWorldVelocity = {250.0f, 0.0f, 0.0f};
    player->stations[0].weaponType = 6;
    player->stations[0].count = 4;
    player->selectedStation = 0;
    CameraRecord& camera = CurrentCameraRecord();
    camera = CameraRecord{};
    camera.ViewNumber = 1;
    camera.EyeCoarse = {0, -1250, 0};
    SetProjectionScale(256, 256);
    SetProjectionCentre(320, 200);
    SetViewAngles(0, 0, 0);
    SetEyePosition(0, static_cast<std::int32_t>(static_cast<std::uint32_t>(player->pos.y) << 8), 0);
    ClearContacts();
    for (int i = 0; i < contacts; ++i) {
        const auto id = static_cast<ObjectId>(2 + i);
        CreatePlane(id, 2, 1, 0, 0, 0, 0);
        Plane* p = GetPlane(id);
        // Rows of ten across the view, 1500 to 4300 units ahead, far enough
        // apart that most keep a symbol of their own.
        const std::int32_t ahead = 1500 + (i / 10) * 200;
        p->pos = {((i % 10) - 5) * ahead / 6 << 8, player->pos.y + (((i / 10) % 5) - 2) * (ahead / 7 << 8),
                  ahead << 8};
        AddContact(OBJECT_PLANE, id, p, IntVector{}, 1, CONTACT_SHORT_RANGE | CONTACT_RADAR);
    }
    SetCurrentTarget(2);
    TargetingMode = 0;
    EMCON = 3;
    HudLaunchRange = 3000;
    HudWeaponMinRange = 1000;
    TARGETDIST = 2000.0 / 683.0;
    static LadderSet* ladder = OpenLadders("q71");
    SelectLadderSet(ladder, 320, 200);
    ResetHUDCues();
}

void BM_HudFrameInAFight(benchmark::State& state) {
    setUpFight(FIGHT_PLANES);
    HudProgram* program = compileOurs();
    ResetHudVariables();
    hudmode = 3;
    SHOWTARGET = 1;
    ALTITUDE = 10000;
    // A slight climb, so that the bars above and below the nose show.
    GetPlane(PLAYER)->pitch = static_cast<Angle>(-600);
    drawnCount = 0;
    for (auto _ : state) DoHud(program, 1);
    state.counters["drawn/frame"] = static_cast<double>(drawnCount) / static_cast<double>(state.iterations());
    state.counters["symbols"] = HudSymbolCount;
    state.counters["percent of 20 ms"] = benchmark::Counter(static_cast<double>(state.iterations()) * 20e-3 / 100.0,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HudFrameInAFight);

void BM_CollectHudSymbols(benchmark::State& state) {
    setUpFight(50);
    HudDrawState = {320, 200, 400, 300, 0, 0};
    for (auto _ : state) CollectHudSymbols();
    state.SetItemsProcessed(state.iterations() * 50);
    state.counters["symbols"] = HudSymbolCount;
}
BENCHMARK(BM_CollectHudSymbols);

void BM_DrawLadderBars(benchmark::State& state) {
    setUpFight(0);
    // Every bar of our ladder inside the range: each is transformed and drawn.
    LadderSet* set = SelectedLadderSet();
    const std::int32_t range = set->range;
    set->range = 0x10000;
    int bars = 0;
    for (const LadderBar* bar = set->bars; bar != nullptr; bar = bar->next) ++bars;
    for (auto _ : state) DrawLadderBars(254, 0, 1200);
    set->range = range;
    state.SetItemsProcessed(state.iterations() * bars);
    state.counters["bars"] = bars;
}
BENCHMARK(BM_DrawLadderBars);

}  // namespace
