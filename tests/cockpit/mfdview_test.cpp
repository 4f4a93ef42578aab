// MFD viewports and primitives: the conversions both ways (table and formula
// agree), the primitives through a recording DrawTable and recording 2D
// services, the MFD and HUD drawing passes and the ZOOMSPEC choice.
#include "cockpit/mfdview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cockpit/buttons.h"
#include "cockpit/zoom.h"
#include "hwacl/linefog.h"
#include "hwacl/tables.h"
#include "render/drawlist.h"
#include "render/logbase.h"
#include "render/viewclip.h"
#include "tests/cockpit/cockpit_fixture.h"

// ---- recording stand-ins of the engine's 2D services ------------------------------------

namespace {
// Every recording function appends one line of text here in call order, and tests compare the
// whole sequence.
std::vector<std::string> calls;
// Every projection call writes this fixed pixel, whatever point it is given.
std::int16_t projected[2] = {0, 0};  // the pixel the fake projection gives
// The projection returns this value, so setting it to 0 makes projection fail.
int projectionWorks = 1;
// These are the last x, y and z given to a projection, so tests can check what was passed on.
std::int32_t projectedArgs[3] = {0, 0, 0};

// Formats each point as " x,y", so two points give " 1,2 3,4".
std::string pointsText(int count, const std::int16_t (*points)[2]) {
    std::string text;
    for (int i = 0; i < count; ++i) text += " " + std::to_string(points[i][0]) + "," + std::to_string(points[i][1]);
    return text;
}
}  // namespace

// These are defined in the global namespace with the engine's signatures, so the cockpit code's
// calls reach these recorders.
void Draw2DPolygon(int colour, int count, const std::int16_t (*points)[2]) {
    calls.push_back("poly " + std::to_string(colour) + pointsText(count, points));
}
void Draw2DTexturedPolygon(int count, const std::int16_t (*texture)[2], const std::int16_t (*screen)[2]) {
    calls.push_back("tex" + pointsText(count, texture) + " |" + pointsText(count, screen));
}
void Draw2DTexturedPolygonAlt(int count, const std::int16_t (*texture)[2], const std::int16_t (*screen)[2]) {
    // The alternative textured call records as "over", which shows that an "over" backdrop took
    // this path.
    calls.push_back("over" + pointsText(count, texture) + " |" + pointsText(count, screen));
}
// Finds the HUD slot by matching the program pointer in the selected instrumentation, giving
// hudCount when none match. The current viewport's pixel width is recorded too, showing which
// viewport was selected while the HUD ran.
void RunHudProgram(HudProgram* program, int ticks) {
    const Instrumentation* inst = SelectedInstrumentation;
    int slot = 0;
    while (slot < inst->hudCount && inst->huds[slot] != program) ++slot;
    calls.push_back("hud " + std::to_string(slot) + " " + std::to_string(ticks) + " vp " +
                    std::to_string(mfdGetViewport()->pw));
}
int ProjectPointInt(std::int16_t* out, std::int32_t x, std::int32_t y, std::int32_t z) {
    projectedArgs[0] = x;
    projectedArgs[1] = y;
    projectedArgs[2] = z;
    out[0] = projected[0];
    out[1] = projected[1];
    return projectionWorks;
}
int ProjectPoint(std::int16_t* out, std::int32_t x, std::int32_t y, std::int32_t z) {
    // Records "long" before passing on, so a test can tell this path from the plain one.
    calls.push_back("long");
    return ProjectPointInt(out, x, y, z);
}

namespace {

DrawTable recording{};
// Starts at a value neither fog state uses, so a recorded draw visibly overwrites it.
std::uint8_t fogDuringLine = 9;

void recordGlobalLine() {
    // The fog flag is read while the line is drawn. Tests expect 0 here and 1 again once the MFD
    // call returns.
    fogDuringLine = hwaclLineFog;
    const LineRecord& l = GlobalLine.line;
    calls.push_back("line " + std::to_string(l.colour) + " " + std::to_string(l.x0) + "," + std::to_string(l.y0) +
                    " " + std::to_string(l.x1) + "," + std::to_string(l.y1));
}
void recordLineRecord(const LineRecord& l) {
    calls.push_back("fast " + std::to_string(l.x0) + "," + std::to_string(l.y0) + " " + std::to_string(l.x1) + "," +
                    std::to_string(l.y1));
}
void recordPatterned(const PatternedLineRecord& r) {
    // Only the pattern and the first point are recorded. The pattern 0x9999 arrives here as 153
    // (0x99).
    fogDuringLine = hwaclLineFog;
    calls.push_back("styled " + std::to_string(r.pattern) + " " + std::to_string(r.line.x0) + "," +
                    std::to_string(r.line.y0));
}
void recordPixel(int colour, int x, int y) {
    calls.push_back("pixel " + std::to_string(colour) + " " + std::to_string(x) + "," + std::to_string(y));
}

// Layouts that record which MFD they draw, at what detail, in what viewport.
void recordingLayout(MFD* mfd) {
    // Records the MFD's name, the detail it was drawn at and the width of the viewport selected at
    // that moment.
    calls.push_back("layout " + std::string(mfd->name) + " detail " + std::to_string(mfd->detail) + " vp " +
                    std::to_string(mfdGetViewport()->pw));
}
// The null row ends the table. Only "a" and "b" get a layout, so an MFD named "c" gets none.
ScreenLayoutRow recordingLayouts[] = {{"a", recordingLayout}, {"b", recordingLayout}, {nullptr, nullptr}};

class MfdViewTest : public InstrumentFixture {
protected:
    // The fixture viewport is 1000 by 1000 units with origin 500,500, drawn 200 by 150 pixels at
    // 40,30. So x 0 gives 40 + 500·200/1000 = 140, and y 0 gives 30 + 500·150/1000 = 105.
    void SetUp() override {
        InstrumentFixture::SetUp();
        calls.clear();
        projectionWorks = 1;
        recording = DrawTable{};
        recording.globalLine = recordGlobalLine;
        recording.lineRecord = recordLineRecord;
        recording.patternedLine = recordPatterned;
        recording.plotPixelClipped = recordPixel;
        // The engine's draw table is saved here and put back in TearDown, so later tests draw
        // through it again.
        previousTable_ = CurrentDrawTable;
        CurrentDrawTable = &recording;
        ResetViewClip();
        SetClipWindow(0, 639, 0, 399);
        viewport_ = mfdCreateViewport(1000, 1000, 500, 500, 200, 150, 40, 30, nullptr, 0);
        mfdSelectViewport(viewport_);
    }
    void TearDown() override {
        mfdFreeViewport(viewport_);
        CurrentDrawTable = previousTable_;
        ResetViewClip();
        InstrumentFixture::TearDown();
    }

    DrawTable* previousTable_ = nullptr;
    MFDViewport* viewport_ = nullptr;
};

TEST_F(MfdViewTest, WorkedExampleMapsBothWays) {
    struct Case {
        std::int32_t x, y, px, py;
    };
    // x 499 is index 999, giving 40 + 199 = 239. x 600 is index 1100, past the table, so the
    // formula gives 260. x -700 gives 40 - 200·200/1000 = 0.
    for (const Case& c : {Case{-500, -500, 40, 30}, Case{0, 0, 140, 105}, Case{499, 499, 239, 179},
                          Case{600, 0, 260, 105}, Case{-700, -700, 0, 0}}) {
        EXPECT_EQ(mfdToPixelX(c.x), c.px) << c.x;
        EXPECT_EQ(mfdToPixelY(c.y), c.py) << c.y;
    }
    EXPECT_EQ(mfdFromPixelX(140), 0);
    EXPECT_EQ(mfdFromPixelY(105), 0);
    // Pixel 30 is 10 pixels left of 40, so -10·1000/200 - 500 = -550. Pixel 195 is 165 pixels
    // down, so 165·1000/150 - 500 = 600.
    EXPECT_EQ(mfdFromPixelX(30), -550);  // left of the rectangle: the formula
    EXPECT_EQ(mfdFromPixelY(30 + 150 + 15), 600);
}

TEST_F(MfdViewTest, TablesHoldWhatTheFormulaGivesForOddSizes) {
    struct Size {
        std::int32_t W, H, X0, Y0, pw, ph, px, py;
    };
    // Every table index of each size is checked, and the expected values use 64-bit arithmetic so
    // the products cannot overflow.
    for (const Size& s : {Size{640, 400, 0, 0, 320, 200, 0, 0}, Size{333, 77, 100, -3, 1024, 31, -20, 7},
                          Size{1, 1, 0, 0, 1, 1, 5, 5}, Size{7, 1000, 3, 999, 997, 3, 100, 100}}) {
        MFDViewport* v = mfdCreateViewport(s.W, s.H, s.X0, s.Y0, s.pw, s.ph, s.px, s.py, nullptr, 0);
        mfdSelectViewport(v);
        for (std::int32_t i = 0; i < s.W; ++i)
            ASSERT_EQ(mfdToPixelX(i - s.X0), s.px + (std::int64_t{i} * s.pw) / s.W) << i;
        for (std::int32_t j = 0; j < s.H; ++j)
            ASSERT_EQ(mfdToPixelY(j - s.Y0), s.py + (std::int64_t{j} * s.ph) / s.H) << j;
        for (std::int32_t i = 0; i < s.pw; ++i)
            ASSERT_EQ(mfdFromPixelX(s.px + i), (std::int64_t{i} * s.W) / s.pw - s.X0) << i;
        for (std::int32_t j = 0; j < s.ph; ++j)
            ASSERT_EQ(mfdFromPixelY(s.py + j), (std::int64_t{j} * s.H) / s.ph - s.Y0) << j;
        mfdFreeViewport(v);
    }
}

// Entries past the 32-bit range (a corner or origin near its end) stop at
// the range's end; the others keep the formula.
TEST_F(MfdViewTest, TableEntriesPastThirtyTwoBitsSaturate) {
    auto clamp32 = [](std::int64_t v) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
    };
    // px sits 100 below the 32-bit top, so x entries from index 253 on (253·400/1000 = 101) pass
    // it. An X0 of INT32_MIN pushes every inverse x entry past the top, even at pixel 0.
    const std::int32_t px = INT32_MAX - 100, py = INT32_MIN;
    const std::int32_t X0 = INT32_MIN, Y0 = INT32_MAX;
    MFDViewport* v = mfdCreateViewport(1000, 500, X0, Y0, 400, 300, px, py, nullptr, 0);
    ASSERT_NE(v, nullptr);
    bool saturatedX = false;
    for (std::int32_t i = 0; i < 1000; ++i) {
        const std::int64_t exact = px + std::int64_t{i} * 400 / 1000;
        ASSERT_EQ(v->xTable[i], clamp32(exact)) << i;
        saturatedX = saturatedX || exact > INT32_MAX;
    }
    EXPECT_TRUE(saturatedX);
    // py at INT32_MIN plus a positive step always stays in range, so the y entries are exact.
    for (std::int32_t j = 0; j < 500; ++j) ASSERT_EQ(v->yTable[j], py + std::int64_t{j} * 300 / 500) << j;
    for (std::int32_t i = 0; i < 400; ++i) ASSERT_EQ(v->invXTable[i], INT32_MAX) << i;
    for (std::int32_t j = 0; j < 300; ++j)
        ASSERT_EQ(v->invYTable[j], clamp32(std::int64_t{j} * 500 / 300 - std::int64_t{Y0})) << j;
    mfdFreeViewport(v);
}

TEST_F(MfdViewTest, MovedViewportRefillsItsTablesOverTheirLengths) {
    // After the move, y 0 is still index 500, now 500·300/1000 = 150 pixels below 20.
    mfdMoveViewport(viewport_, 400, 300, 10, 20);
    EXPECT_EQ(mfdToPixelX(-500), 10);
    EXPECT_EQ(mfdToPixelX(499), 10 + 999 * 400 / 1000);
    EXPECT_EQ(mfdToPixelY(0), 20 + 150);
    // The inverse table keeps its allocated length of 200. Pixel 409 is index 399, past it, so the
    // formula gives 997 - 500 = 497.
    EXPECT_EQ(viewport_->invXLength, 200);  // as allocated
    EXPECT_EQ(mfdFromPixelX(10 + 399), 399 * 1000 / 400 - 500);  // past the table: the formula
    EXPECT_EQ(mfdFromPixelX(10 + 100), 100 * 1000 / 400 - 500);
    // A zero width stops with the reader's size text, and outside a file the line is 0.
    EXPECT_FATAL(mfdMoveViewport(viewport_, 0, 300, 0, 0), "InstMan - Invalid size at line 0");
}

TEST_F(MfdViewTest, FillRectDrawsNothingOutsideAndClampsInside) {
    // Both rectangles lie wholly past an edge, right of 499 and above -500, so nothing is drawn.
    mfdFillRect(3, 600, 0, 700, 10);
    mfdFillRect(3, 0, -900, 10, -501);
    EXPECT_TRUE(calls.empty());
    // The x range is clamped to -500..499, giving pixels 40..239. y 10 is index 510, giving 30 +
    // 76 = 106.
    mfdFillRect(3, -800, 0, 800, 10);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], "poly 3 40,105 239,105 239,106 40,106");
}

TEST_F(MfdViewTest, LinesBoxesAndPixelsConvertAndClip) {
    // Fog is off only while a line is drawn and is back on afterwards.
    mfdDrawLine(7, -500, -500, 0, 0);
    EXPECT_EQ(fogDuringLine, 0);
    EXPECT_EQ(hwaclLineFog, 1);
    mfdDrawStyledLine(9, 0x9999, 0, 0, 499, 499);
    EXPECT_EQ(fogDuringLine, 0);
    EXPECT_EQ(hwaclLineFog, 1);
    // The box becomes four lines, top, bottom, left and right, from the converted corners 40,30
    // and 239,179.
    mfdDrawBox(2, -500, -500, 499, 499);
    mfdPlot(4, 0, 0);
    const std::vector<std::string> expected = {
        "line 7 40,30 140,105",   "styled 153 140,105",     "line 2 40,30 239,30", "line 2 40,179 239,179",
        "line 2 40,30 40,179",    "line 2 239,30 239,179", "pixel 4 140,105",
    };
    EXPECT_EQ(calls, expected);
}

TEST_F(MfdViewTest, FastBoxIsCutToTheDrawingTarget) {
    const std::int32_t width = Logbase.width, height = Logbase.height;
    Logbase.width = 200;
    Logbase.height = 100;
    // The target is cut to 200 by 100 pixels. Only the top and left edges are drawn, ending at 199
    // and 99, while the right edge at 239 and the bottom at 179 fall wholly off it.
    mfdDrawBoxFast(1, -500, -500, 499, 499);  // (40,30)-(239,179): right and bottom lie off the target
    Logbase.width = width;
    Logbase.height = height;
    const std::vector<std::string> expected = {"fast 40,30 199,30", "fast 40,30 40,99"};
    EXPECT_EQ(calls, expected);
}

TEST_F(MfdViewTest, PolygonListsOutsideOneToSixteenPointsDrawNothing) {
    // Each list starts with a colour then a count, so a count of 0 or 17 draws nothing.
    const std::int16_t empty[] = {5, 0};
    const std::int16_t tooMany[] = {5, 17};
    mfdFillPolygon(empty);
    mfdFillPolygon(tooMany);
    const std::int16_t none[] = {0};
    mfdTexturedPolygon(none);
    EXPECT_TRUE(calls.empty());
    const std::int16_t triangle[] = {6, 3, -500, -500, 0, 0, 499, -500};
    mfdFillPolygon(triangle);
    // A textured list starts with its count, then the texture points, then the unit points, which
    // are converted to 140,105 and 239,179.
    const std::int16_t textured[] = {2, 1, 2, 3, 4, 0, 0, 499, 499};
    mfdTexturedPolygon(textured);
    const std::vector<std::string> expected = {"poly 6 40,30 140,105 239,30", "tex 1,2 3,4 | 140,105 239,179"};
    EXPECT_EQ(calls, expected);
}

TEST_F(MfdViewTest, SixthFontIsRefused) {
    BitmapFont fonts[6] = {};
    // Each font added takes the next index. The sixth gets -1 and leaves the first five in place.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(mfdAddFont(&fonts[i], viewport_), i);
    EXPECT_EQ(mfdAddFont(&fonts[5], viewport_), -1);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(viewport_->fonts[i], &fonts[i]);
}

TEST_F(MfdViewTest, WindowsAndProjectionCentreUseTheConvertedCorners) {
    // The clip window takes the converted corners of the unit rectangle.
    mfdSetViewport(-500, 499, -500, 499);
    EXPECT_EQ(ClipWindow.left, 40);
    EXPECT_EQ(ClipWindow.right, 239);
    EXPECT_EQ(ClipWindow.top, 30);
    EXPECT_EQ(ClipWindow.bottom, 179);
    // Only the converted point sets the centre's x and y. The two further values do not change
    // them.
    mfdSetProjectionCentre(0, 0, 12345, 678);
    EXPECT_EQ(ProjectionCentre.x, 140);
    EXPECT_EQ(ProjectionCentre.y, 105);
}

TEST_F(MfdViewTest, ProjectedPointLeftOfTheXOriginIsNotInFront) {
    std::int16_t point[3] = {};
    projected[0] = 139;  // one pixel left of the origin's column
    projected[1] = 105;
    // Pixel 139 converts to (99·1000)/200 - 500 = -5, left of the x origin, so the point counts as
    // not in front even though projection worked.
    EXPECT_FALSE(mfdProjectPoint(point, 10, -20, 30));
    EXPECT_EQ(point[0], -5);
    EXPECT_EQ(point[1], 0);
    EXPECT_EQ(projectedArgs[0], 10);
    projected[0] = 140;
    EXPECT_TRUE(mfdProjectPoint(point, 0, 0, 0));
    EXPECT_EQ(point[0], 0);
    // The long variant passes its coordinates unchanged and goes through ProjectPoint.
    EXPECT_TRUE(mfdProjectPointLong(point, 65536, 0, 0));
    EXPECT_EQ(projectedArgs[0], 65536);  // passed as given: 1/65536 units
    EXPECT_EQ(calls.back(), "long");
    projectionWorks = 0;
    // A failed projection returns false even when the pixel lies on the origin.
    EXPECT_FALSE(mfdProjectPoint(point, 0, 0, 0));
}

class MfdDrawTest : public MfdViewTest {
protected:
    void SetUp() override {
        MfdViewTest::SetUp();
        // With the recording layouts registered, MFDs "a" and "b" get a layout and "c" gets none.
        RegisterInstrumentTables(HudVariableTable, HudDisplayTable, recordingLayouts, commands_);
        inst_ = load(
            "BUFFER 8000\nMFD a\nMAP 0 0 0 64 48\nSCREEN 0 0 300 200 DETAIL 2\nZOOMSPEC 1 2 3 4 5 6\n"
            "SCREEN 0 0 400 300\nBACKDROP 3 0 0 255 191 10 20 110 120 over\nPUSHBUTTON p 0 0 4 4\nENDBUTTON\n"
            "ENDMFD\nMFD b\nMAP 0 0 0 32 24 DETAIL 0\nSCREEN 0 0 100 100\nENDMFD\nMFD c\nMAP 0 0 0 8 8\nENDMFD\n"
            "LOADHUD hud1 VP 640 400 320 200\nLOADHUD hud1\n");
        ASSERT_NE(inst_, nullptr);
        // The file loads as "t", so that name selects it, and the load's own calls are cleared.
        SelectInstrumentation("t");
        calls.clear();
    }
    Instrumentation* inst_ = nullptr;
};

TEST_F(MfdDrawTest, ZoomedScreenDrawsBackdropThenLayoutAtItsDetail) {
    HotArea area{};
    // "A" finds "a", so MFD lookup ignores case.
    MFD* a = mfdFindMFD("A");
    ASSERT_NE(a, nullptr);
    a->hotAreas = &area;
    HotAreaPoolFree = 3;
    // Drawing empties the MFD's hot areas and refills the free pool to HOT_AREA_POOL before any
    // screen draws.
    mfdDraw(0, "a", nullptr);
    EXPECT_EQ(a->hotAreas, nullptr);
    EXPECT_EQ(HotAreaPoolFree, HOT_AREA_POOL);
    mfdDraw(1, nullptr, a);
    // Screen 0 draws at its DETAIL 2. Screen 1 has no DETAIL and draws at 1, after its "over"
    // backdrop maps the texture corners 0,0 to 255,191 onto pixels 10,20 to 110,120.
    const std::vector<std::string> expected = {
        "layout a detail 2 vp 300",
        "over 0,0 255,0 255,191 0,191 | 10,20 110,20 110,120 10,120",
        "layout a detail 1 vp 400",
        // SCREEN 1 has a backdrop: the mouse pass draws the cursor at the
        // pointer (no mouse here: 0, 0, clamped to the backdrop's left edge).
        "line 0 10,0 10,-1",
        "line 0 11,0 11,-1",
    };
    EXPECT_EQ(calls, expected);
    // The drawing target's push and pop calls balance, so the depth returns to 0.
    EXPECT_EQ(LogbaseDepth(), 0);
    // Index equal to the screen count: nothing drawn, hot areas still emptied.
    calls.clear();
    a->hotAreas = &area;
    mfdDraw(2, nullptr, a);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(a->hotAreas, nullptr);
}

TEST_F(MfdDrawTest, UnknownNameDrawsEveryMapPageAndReleasesThePushButton) {
    MFD* a = mfdFindMFD("a");
    MFDButton* push = mfdFindButton("p", nullptr);
    ASSERT_NE(push, nullptr);
    push->state = 1;
    HeldPushButton = push;
    HeldPushButtonMfd = a;
    // An unknown name draws the map page of every MFD that has a layout, newest first. Each is
    // drawn at its map's pixel width (32 for b, 64 for a) and its map detail.
    mfdDraw(-1, "nosuch", nullptr);
    const std::vector<std::string> expected = {"layout b detail 0 vp 32", "layout a detail 1 vp 64"};
    EXPECT_EQ(calls, expected);  // "c" has no layout
    // The held push button is released and forgotten, and the hot-area flag is set.
    EXPECT_EQ(push->state, 0);
    EXPECT_EQ(HeldPushButton, nullptr);
    EXPECT_EQ(mfdHotAreaFlag, 1);
}

TEST_F(MfdDrawTest, HudDrawsOnlyBelowItsCountInItsViewport) {
    // Index 2 equals the HUD count and -1 is below 0, so neither draws.
    mfdDrawHud(2, 5);
    mfdDrawHud(-1, 5);
    EXPECT_TRUE(calls.empty());
    mfdDrawHud(1, 3);
    mfdDrawHud(0, 2);
    // Both HUDs run in 320-pixel viewports, the first from its VP and the second from the default.
    // The ticks are passed on unchanged.
    const std::vector<std::string> expected = {"hud 1 3 vp 320", "hud 0 2 vp 320"};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(LogbaseDepth(), 0);
}

TEST_F(MfdDrawTest, ZoomSpecGoesToTheZoomTarget) {
    // Screen 0 of "a" has a ZOOMSPEC, so its six values go to the zoom target and 1 is returned. A
    // screen without one, or an unknown MFD, returns 0.
    EXPECT_EQ(mfdSelectZoomSpec(0, "a", nullptr), 1);
    EXPECT_EQ(ZoomTargetValues[0], 1);
    EXPECT_EQ(ZoomTargetValues[5], 6);
    EXPECT_EQ(mfdSelectZoomSpec(1, "a", nullptr), 0);
    EXPECT_EQ(mfdSelectZoomSpec(0, "nosuch", nullptr), 0);
}

TEST_F(MfdDrawTest, ButtonLookupsAndSetButton) {
    MFD* owner = nullptr;
    MFDButton* push = mfdFindButton("P", &owner);
    ASSERT_NE(push, nullptr);
    EXPECT_EQ(owner, mfdFindMFD("a"));
    // This lookup searches only the given MFD, so "b" does not find a's button.
    EXPECT_EQ(mfdFindButtonInMFD("p", mfdFindMFD("b")), nullptr);
    EXPECT_EQ(mfdFindButton(nullptr, nullptr), nullptr);
    mfdSetButton(1, "p", nullptr, nullptr);
    EXPECT_EQ(push->state, 1);
    // A button can also be set by pointer with its owner instead of by name.
    mfdSetButton(0, nullptr, push, owner);
    EXPECT_EQ(push->state, 0);
    mfdSetButton(1, "nosuch", nullptr, nullptr);  // ignored
    // With no instrumentation selected, every lookup returns null.
    SelectedInstrumentation = nullptr;
    EXPECT_EQ(mfdFindButton("p", nullptr), nullptr);
    EXPECT_EQ(mfdFindMFD("a"), nullptr);
}

}  // namespace
