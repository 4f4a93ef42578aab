/*
 * Tests the overlay and status-text code: screen mode and projection scale selection, the world
 * bounds check, debug printing, the status and cockpit texts, the AWACS score, small-font widths,
 * DrawOverlays drawing into view bitmaps, the loading picture and the numbered debug pages. Most
 * tests swap the global draw and frame tables for local ones whose function pointers record each
 * print, glyph, rectangle or bitmap switch, then restore the saved tables. A test therefore saves
 * the globals, installs its hooks, sets the logbase, draws, checks the recordings and puts
 * everything back. The recording vectors are shared across tests and cleared before each use.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <cstdint>
#include <string>
#include <vector>

#include "avionics/avionics.h"
#include "avionics/director.h"
#include "cockpit/calibrate.h"
#include "cockpit/mfdview.h"
#include "avionics/views.h"
#include "cockpit/gamemsg.h"
#include "hwacl/tables.h"
#include "render/drawlist.h"
#include "render/font.h"
#include "render/gameprint.h"
#include "core/memory.h"
#include "sim/gamestate.h"
#include "sim/wpalien.h"
#include "sim/gamemain.h"
#include "sim/world.h"
#include "sim/overlays.h"
#include "sim/weapons.h"
#include "acmi/acmi.h"
#include "cockpit/hudvars.h"
#include "cockpit/smallfont.h"
#include "core/capflags.h"
#include "core/datapath.h"
#include "core/gametime.h"
#include "gui/bitmaps.h"
#include "input/controls.h"
#include "input/keycmds.h"
#include "planner/awacs.h"
#include "planner/awacstally.h"
#include "render/logbase.h"
#include "render/palette.h"
#include "render/textwin.h"
#include "render/videonoise_pending.h"
#include "render/viewclip.h"
#include "sim/mainloop.h"

namespace {

TEST(SetGameRez, ModeAndHiResFlagFollowTheRezOption) {
    struct Case {
        std::uint8_t rez;
        int mode;
        std::uint8_t hiRes;
    };
    // Rez 0 and any unknown value (4, 255) give mode 1 with the hi-res flag clear, while rez 1, 2
    // and 3 give modes 2, 6 and 7 with the flag set.
    const Case cases[] = {{0, 1, 0}, {1, 2, 1}, {2, 6, 1}, {3, 7, 1}, {4, 1, 0}, {255, 1, 0}};
    const std::uint8_t saved = GameRez;
    for (const Case& c : cases) {
        EXPECT_EQ(ScreenModeForRez(c.rez), c.mode) << int(c.rez);
        GameRez = c.rez;
        // Preset to a value no case expects, so the check shows that SetGameRez writes the flag
        // both ways rather than leaving it alone.
        GameRezHiRes = 7;
        int asked = 0;
        // A captureless lambda cannot reach the local counter, so this static pointer carries its
        // address into the hook.
        static int* askedMode;
        askedMode = &asked;
        FlightWindow.setScreenMode = [](int mode) { *askedMode = mode; };
        SetGameRez();
        // Cleared before the loop moves on, so no later call writes through a pointer to the dead
        // local.
        FlightWindow.setScreenMode = nullptr;
        EXPECT_EQ(asked, c.mode) << int(c.rez);
        EXPECT_EQ(GameRezHiRes, c.hiRes) << int(c.rez);
    }
    GameRez = saved;
}

TEST(ApplyRezViewport, ScalesFollowRezAndTheCockpitPanel) {
    struct Case {
        std::uint8_t rez;
        std::uint8_t panel;
        std::int32_t x, y;
    };
    // The cockpit panel halves both scales, rez 2 is the one non-square pair (640 by 768), and rez
    // 4 falls back to 256 whether or not the panel is shown.
    const Case cases[] = {{0, 0, 256, 256}, {0, 1, 128, 128}, {1, 0, 512, 512},  {1, 1, 256, 256},
                          {2, 0, 640, 768}, {2, 1, 320, 384}, {3, 0, 1024, 1024}, {3, 1, 512, 512},
                          {4, 0, 256, 256}, {4, 1, 256, 256}};
    const std::uint8_t saved = GameRez;
    for (const Case& c : cases) {
        GameRez = c.rez;
        CurrentCameraRecord().Cockpit = c.panel;
        // The argument 1 forces the scales to be applied even when GameRez has not changed since
        // the last call.
        ApplyRezViewport(1);
        EXPECT_EQ(ProjectionScaleX, c.x) << int(c.rez) << " panel " << int(c.panel);
        EXPECT_EQ(ProjectionScaleY, c.y) << int(c.rez) << " panel " << int(c.panel);
    }
    // Unforced with REZ unchanged: the scales stay as they are.
    SetProjectionScale(300, 300);
    ApplyRezViewport(0);
    EXPECT_EQ(ProjectionScaleX, 300);
    // The loop left rez 4 applied, so switching to 1 counts as a change and sets 512 without
    // force.
    GameRez = 1;
    CurrentCameraRecord().Cockpit = 0;
    ApplyRezViewport(0);
    EXPECT_EQ(ProjectionScaleX, 512) << "a changed REZ applies without force";
    CurrentCameraRecord().Cockpit = 0;
    GameRez = saved;
    // Puts the projection scales back for later tests.
    ResetProjectionScale();
}

TEST(IsInsideWorld, TilesInsideTheWorldOnly) {
    const std::int32_t width = CurrentWorldWidth, height = CurrentWorldHeight;
    CurrentWorldWidth = 4;
    CurrentWorldHeight = 2;
    struct Case {
        std::int32_t x, z;
        std::uint8_t inside;
    };
    // A tile is 2^19 units, so the 4 by 2 world spans x from 0 to 2097151 and z from 0 to 1048575,
    // and one unit more on either axis is outside.
    const std::int32_t tile = 1 << 19;
    // The INT32_MIN and INT32_MAX pair checks that extreme coordinates are reported outside.
    const Case cases[] = {{0, 0, 1}, {4 * tile - 1, 2 * tile - 1, 1}, {4 * tile, 0, 0}, {0, 2 * tile, 0},
                          {-1, 0, 0}, {0, -1, 0}, {INT32_MIN, INT32_MAX, 0}};
    for (const Case& c : cases) EXPECT_EQ(IsInsideWorld(c.x, c.z), c.inside) << c.x << " " << c.z;
    CurrentWorldWidth = width;
    CurrentWorldHeight = height;
}

// One recorded call of the draw table's printText9 hook.
struct PrintCall {
    int colour, x, y;
    std::string text;
};
// Shared by recordPrint and the OverlayPageTest pages, and cleared before each use.
std::vector<PrintCall> printed;
void recordPrint(int colour, int x, int y, const char* text) { printed.push_back({colour, x, y, text}); }

// DebugPrint formats into a fixed buffer and prints twice: a colour 0 shadow one pixel right and
// down, then the text in colour 1. For position (2, 3) the text lands at 16, 27 and the shadow at
// 17, 28.
TEST(DebugPrint, ShadowFirstThenTheTextCutToItsBuffer) {
    DrawTable table{};
    table.printText9 = recordPrint;
    DrawTable* saved = CurrentDrawTable;
    CurrentDrawTable = &table;
    printed.clear();
    DebugPrint(2, 3, "X %d Y %d", 5, -6);
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed[0].colour, 0);
    EXPECT_EQ(printed[0].x, 17);
    EXPECT_EQ(printed[0].y, 28);
    EXPECT_EQ(printed[1].colour, 1);
    EXPECT_EQ(printed[1].x, 16);
    EXPECT_EQ(printed[1].y, 27);
    EXPECT_EQ(printed[1].text, "X 5 Y -6");
    printed.clear();
    // A 200-character argument is cut to DEBUG_PRINT_SIZE - 1 characters, which leaves room for
    // the terminator.
    DebugPrint(0, 0, "%s", std::string(200, 'A').c_str());
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed[1].text.size(), static_cast<std::size_t>(DEBUG_PRINT_SIZE - 1));
    CurrentDrawTable = saved;
}

// Whether a print of the text is in the overlay printer's log.
bool printedText(const char* text) {
    // GamePrintCount can run past the log's capacity, so the scan stops at whichever limit is
    // smaller.
    for (int i = 0; i < std::min(GamePrintCount, GAME_PRINT_LOG); ++i)
        if (std::strcmp(GamePrintLog[i].text, text) == 0) return true;
    return false;
}

TEST(DrawStatusTexts, PausedAndTheViewTextsByState) {
    struct Case {
        std::uint8_t paused, suspended, demo;
        bool pausedShown;
        int demoTexts, padlockTexts;
    };
    // Pause shows PAUSED even while the view is suspended. The smart-view caption appears only
    // when the director is active and the view is not suspended. The padlock texts, which run the
    // view-name timer down, appear only with neither.
    const Case cases[] = {{1, 0, 0, true, 0, 1}, {0, 0, 0, false, 0, 1}, {0, 0, 1, false, 1, 0}, {1, 1, 1, true, 0, 0}};
    AwacsMapShown = 0;
    // A subject the overlay can caption (no plane or unit: no focus line).
    ObjectHeader subject{};
    // A blank subject lets the director's caption code run without a plane or unit behind it.
    Director.Parent = &subject;
    Director.FilterTextTimer = -1;
    for (const Case& c : cases) {
        Paused = c.paused;
        ViewSuspended = c.suspended;
        Director.Active = c.demo;
        ClearGamePrintLog();
        // The cockpit message is printed upper-cased in every case, so "on the line" must appear
        // as "ON THE LINE".
        SetGameMessage("on the line", 0, 100, 1);
        // The padlock texts count the view name's time down (the name is empty).
        FrameTicks = 1;
        ViewNameTimer = 5;
        DrawStatusTexts();
        EXPECT_EQ(printedText("PAUSED"), c.pausedShown);
        EXPECT_EQ(printedText("SMART VIEW"), c.demoTexts == 1);
        EXPECT_EQ(ViewNameTimer, 5 - c.padlockTexts);
        EXPECT_TRUE(printedText("ON THE LINE")) << "the cockpit's texts every frame";
    }
    // Clears the message and the director state that later tests read.
    ResetCockpitMessages();
    Paused = ViewSuspended = Director.Active = 0;
    Director.Parent = nullptr;
    Director.FilterTextTimer = 0;
    ViewNameTimer = 0;
}

// Counts calls of the camera's Insts routine in place of real readout drawing.
int readoutsDrawn = 0;
void countReadouts() { ++readoutsDrawn; }

// Covers four cases. Without a player plane nothing is drawn, and with one the camera's routine
// runs once. While the smart view is active the routine is skipped, and a camera with no routine
// draws nothing.
TEST(DrawCockpitReadouts, TheCamerasRoutineWithAPlayerPlaneOutsideTheSmartView) {
    const ObjectId savedPlayer = PlayerPlaneId;
    CameraRecord& camera = CurrentCameraRecord();
    const ViewInstsFn savedInsts = camera.Insts;
    camera.Insts = countReadouts;
    readoutsDrawn = 0;
    PlayerPlaneId = -1;
    DrawCockpitReadouts();
    EXPECT_EQ(readoutsDrawn, 0) << "no player plane: nothing";
    // The plane store is set up in this order (memory, table, planes, reset) before CreatePlane
    // can be called.
    emmInit();
    AllocPlaneTable();
    AllocPlanes();
    ResetPlanes();
    CreatePlane(0, 5, 0, 0, 0, 0, 0);
    PlayerPlaneId = 0;
    Director.Active = 0;
    DrawCockpitReadouts();
    EXPECT_EQ(readoutsDrawn, 1);
    Director.Active = 1;
    DrawCockpitReadouts();
    EXPECT_EQ(readoutsDrawn, 1) << "the smart view shows the speed and altitude text instead";
    Director.Active = 0;
    camera.Insts = nullptr;
    DrawCockpitReadouts();  // a view without readouts
    EXPECT_EQ(readoutsDrawn, 1);
    // Releases the planes created above so later tests start from an empty store.
    FreePlanes();
    camera.Insts = savedInsts;
    PlayerPlaneId = savedPlayer;
}

// The avionics' cockpit pass runs first, in every view: it marks its first
// pass after the reset and computes the engine RPM readout.
TEST(DrawCockpitReadouts, RunTheAvionicsCockpitPassFirst) {
    const ObjectId savedPlayer = PlayerPlaneId;
    const PlayerControlStateRecord savedControls = PlayerControlState;
    CameraRecord& camera = CurrentCameraRecord();
    const ViewInstsFn savedInsts = camera.Insts;
    camera.Insts = countReadouts;
    emmInit();
    AllocPlaneTable();
    AllocPlanes();
    ResetPlanes();
    CreatePlane(0, 5, 0, 0, 0, 0, 0);
    for (EngineControlState& engine : PlayerControlState.engines) {
        engine.on = 1;
        engine.values[0] = 0.0;
        engine.values[1] = 0.3;  // RPM 0.3 x 100 + 1
    }
    // The pass must run in both the cockpit and the smart view, so each case repeats the same
    // checks.
    for (const std::uint8_t demoView : {0, 1}) {
        SCOPED_TRACE(demoView ? "smart view" : "cockpit readouts");
        Director.Active = demoView;
        PlayerPlaneId = -1;
        // Both results are cleared first, so each one is known to come from this call.
        AvionicsFirstFrame = 0;
        RPM = 0;
        DrawCockpitReadouts();
        EXPECT_EQ(AvionicsFirstFrame, 0) << "no player plane: no pass";
        PlayerPlaneId = 0;
        DrawCockpitReadouts();
        EXPECT_EQ(AvionicsFirstFrame, 1);
        // With 0.3 set on each engine, the readout is 0.3 x 100 + 1 = 31.
        EXPECT_EQ(RPM, 31);
    }
    Director.Active = 0;
    FreePlanes();
    camera.Insts = savedInsts;
    // Puts back the player's engine controls changed above.
    PlayerControlState = savedControls;
    PlayerPlaneId = savedPlayer;
}

}  // namespace

// ---- overlays, score, small font, the remaining debug pages ----------------------------

namespace {

TEST(ComputeAwacsScore, EnemyLossesScoreAlliedLossesCostNeverBelowZero) {
    struct Case {
        const char* name;
        int planes[2], ground[2], buildings[2];  // allied, enemy
        int score;
    };
    // Weights are 15 per plane, 10 per ground unit and 5 per building. Enemy losses add and allied
    // losses subtract: "allied losses subtract" scores 3x15 + 10 - (15 + 2x10) = 20. "More lost
    // than won" comes to 15 - 60 = -45 and is clamped to 0, and 255 enemy planes, the largest
    // count a byte can hold, give 3825.
    const Case cases[] = {
        {"nothing lost", {0, 0}, {0, 0}, {0, 0}, 0},
        {"weights 15, 10, 5", {0, 1}, {0, 1}, {0, 1}, 30},
        {"allied losses subtract", {1, 3}, {2, 1}, {0, 0}, 20},
        {"more lost than won", {4, 0}, {0, 1}, {0, 0}, 0},
        {"full counters", {0, 255}, {0, 0}, {0, 0}, 15 * 255},
    };
    for (const Case& c : cases) {
        ClearAwacsTallies();
        // Spread over two types of each table: the whole table is summed.
        AwacsPlaneLosses[AWACS_TALLY_ALLIED][AWACS_PLANE_TYPES - 1] = static_cast<std::uint8_t>(c.planes[0]);
        AwacsPlaneLosses[AWACS_TALLY_ENEMY][0] = static_cast<std::uint8_t>(c.planes[1]);
        AwacsGBasedLosses[AWACS_TALLY_ALLIED][0] = static_cast<std::uint8_t>(c.ground[0]);
        AwacsGBasedLosses[AWACS_TALLY_ENEMY][AWACS_GBASED_TYPES - 1] = static_cast<std::uint8_t>(c.ground[1]);
        AwacsBuildingLosses[AWACS_TALLY_ALLIED][0] = static_cast<std::uint8_t>(c.buildings[0]);
        AwacsBuildingLosses[AWACS_TALLY_ENEMY][AWACS_BUILDING_KINDS - 1] = static_cast<std::uint8_t>(c.buildings[1]);
        // Written to the neutral row, which the score must ignore.
        AwacsPlaneLosses[AWACS_TALLY_NEUTRAL][3] = 9;  // neutral losses count for nothing
        EXPECT_EQ(ComputeAwacsScore(), c.score) << c.name;
    }
    ClearAwacsTallies();
}

TEST(TextWidthSmallFont, SpacesGlyphsAndCharactersWithoutGlyphs) {
    struct Case {
        const char* text;
        int width;
    };
    // Each glyph's width includes a one-pixel gap after it, and a space is 3. Characters without a
    // glyph add nothing, so a string of them measures 0.
    const Case cases[] = {
        {"", 0},
        {" ", 3},
        {"A", 5},       // width 4 plus the gap
        {"I1", 4 + 4},  // the narrow ones
        {"A B", 5 + 3 + 5},
        {"a", 2},       // lower case lands on the punctuation by its low six bits: "!"
        {"\xB0", 4},    // the degree sign through the upper map
        {"\x80\xFF[_#", 0},  // no glyph: nothing
        {"@", 5},       // the at sign has one
        {"ALT 250\xB0", 5 + 5 + 6 + 3 + 5 + 5 + 5 + 4},
    };
    for (const Case& c : cases) EXPECT_EQ(TextWidthSmallFont(c.text), c.width) << c.text;
    // A null string measures 0.
    EXPECT_EQ(TextWidthSmallFont(nullptr), 0);
    // Every entry of both maps names a glyph the width table has, or none.
    for (int c = 0; c < 256; ++c) {
        const int glyph = SmallFontGlyph(static_cast<unsigned char>(c));
        EXPECT_TRUE(glyph == SMALL_FONT_NO_GLYPH || (glyph >= 0 && glyph < SMALL_FONT_GLYPHS)) << c;
        // A character that maps to a glyph index must find a positive width for it.
        if (glyph >= 0) {
            EXPECT_GT(SmallFontWidths[glyph], 0) << c;
        }
    }
}

// Hooks for the frame table: the bitmap entered last and the number of times a bitmap was left.
std::uint8_t* enteredBitmap = nullptr;
int leftBitmaps = 0;
void enterBitmap(std::uint8_t* buffer) { enteredBitmap = buffer; }
void leaveBitmap() { ++leftBitmaps; }

// A print together with the buffer Logbase pointed at when it was made, which shows whether text
// went to the screen or into a view's bitmap.
struct TargetedPrint {
    std::string text;
    const std::uint8_t* target;
    int x, y, colour;
};
std::vector<TargetedPrint> targetedPrints;
void recordTargetedPrint(int colour, int x, int y, const char* text) {
    targetedPrints.push_back({text, Logbase.buffer, x, y, colour});
}
// The game font's glyphs: a run of glyphs moving right is one print, recorded
// with its target, first pen x and colour and the text the printer formatted.
int lastGlyphX = INT_MIN;
void recordGlyph(const GlyphRecord&) {
    // A new entry starts when nothing has been recorded yet or when the pen did not move right.
    // Glyphs at x 254, 260 and 266 make one print, and a following glyph at x 10 starts another.
    if (targetedPrints.empty() || TextState.textX <= lastGlyphX)
        targetedPrints.push_back({LastGamePrintfText, Logbase.buffer, TextState.textX, TextState.textY,
                                  static_cast<int>(TextState.textColour)});
    lastGlyphX = TextState.textX;
}

// Installs a recording draw and frame table, a 320 by 200 screen and a 320 by 40 bitmap region
// that the tests hand to the AWACS or recorder view, and clears the play, pause and AWACS state.
class OverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedDraw = CurrentDrawTable;
        savedFrame = CurrentFrameTable;
        draw.printText6 = recordTargetedPrint;
        draw.bitGlyph = draw.bitGlyphClipped = draw.byteGlyph = draw.byteGlyphClipped = recordGlyph;
        // KBT points the data path at the build directory so the game font can be loaded, and
        // resetBaseDir makes the new path take effect.
        setenv("KBT", Q71_BINARY_DIR, 1);  // the game font
        resetBaseDir();
        frame.enterBitmap = enterBitmap;
        frame.leaveBitmap = leaveBitmap;
        CurrentDrawTable = &draw;
        CurrentFrameTable = &frame;
        // The logbase is reset before the screen and clip window are set, so tests can check that
        // both come back after drawing into a bitmap.
        ResetLogbaseState();
        SetLogbase(screen.data(), 320, 200);
        SetClipWindow(10, 300, 5, 150);  // the view's window, to be found again after a bitmap
        targetedPrints.clear();
        lastGlyphX = INT_MIN;
        enteredBitmap = nullptr;
        leftBitmaps = 0;
        region.width = 320;  // the game time lies at x 254
        region.height = 40;
        region.pixels = pixels.data();
        region.blitWidth = 0;  // never shown: no window thread here
        PlayState = 0;
        ViewSuspended = AwacsMapShown = 0;
        PauseRequest = Paused = 0;
        AwacsVideoInterference = 0;
        AwacsLastOverlayText = nullptr;
    }
    void TearDown() override {
        // These pointers refer to the fixture's own region, so they are cleared before the fixture
        // is destroyed.
        AwacsViewBitmap = RecorderViewBitmap = nullptr;
        PlayState = 0;
        ViewSuspended = AwacsMapShown = 0;
        PauseRequest = Paused = 0;
        SlowTickFlag = 0;
        AwacsVideoInterference = 0;
        ResetLogbaseState();
        CurrentDrawTable = savedDraw;
        CurrentFrameTable = savedFrame;
    }
    DrawTable draw{};
    FrameTable frame{};
    DrawTable* savedDraw = nullptr;
    FrameTable* savedFrame = nullptr;
    std::vector<std::uint8_t> screen = std::vector<std::uint8_t>(320 * 200);
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(320 * 40);
    BitmapRegion region;
};

// In AWACS command the only print is the game time, at x 254 in colour 192, drawn into the view's
// bitmap. Pause records "PAUSED" as the last overlay text. Afterwards the screen, its clip window
// and a full-screen text window (bottom 199) are restored, and the slow-tick flag is cleared.
TEST_F(OverlayTest, AwacsCommandDrawsTimeAndTextsIntoTheAwacsView) {
    AwacsViewBitmap = &region;
    PlayState = PLAY_STATE_AWACS;
    PauseRequest = Paused = 1;
    SlowTickFlag = 1;
    const int noiseCalls = VideoInterferenceCalls + VideoStreakCalls;
    DrawOverlays();
    ASSERT_EQ(targetedPrints.size(), 1u) << "the game time";
    EXPECT_EQ(targetedPrints[0].target, pixels.data()) << "drawn into the AWACS view's bitmap";
    EXPECT_EQ(targetedPrints[0].x, 254);
    EXPECT_EQ(targetedPrints[0].colour, 192);
    EXPECT_STREQ(AwacsLastOverlayText, "PAUSED");
    EXPECT_EQ(Logbase.buffer, screen.data()) << "the screen is the target again";
    EXPECT_EQ(Logbase.width, 320);
    EXPECT_EQ(ClipWindow.right, 300) << "the screen's windows come back with it";
    EXPECT_EQ(ClipWindow.bottom, 150);
    EXPECT_EQ(TextWindow.bottom, 199) << "the overlays' text window: the whole screen";
    EXPECT_EQ(SlowTickFlag, 0);
    // With no interference, neither noise routine may run.
    EXPECT_EQ(VideoInterferenceCalls + VideoStreakCalls, noiseCalls) << "a clear picture: the draw list instead";
}

// With interference on, each of the two noise routines runs once.
TEST_F(OverlayTest, VideoInterferenceReplacesTheDrawListFlush) {
    AwacsViewBitmap = &region;
    PlayState = PLAY_STATE_AWACS;
    AwacsVideoInterference = 1;
    const int interference = VideoInterferenceCalls, streaks = VideoStreakCalls;
    DrawOverlays();
    EXPECT_EQ(VideoInterferenceCalls, interference + 1);
    EXPECT_EQ(VideoStreakCalls, streaks + 1);
}

// Case 0 suspends the view and case 1 shows the map. In both, nothing is printed and the slow-tick
// flag stays set, so DrawOverlays leaves before it clears the flag.
TEST_F(OverlayTest, NothingWhileTheViewIsSuspendedOrTheMapCoversIt) {
    for (int c = 0; c < 2; ++c) {
        ViewSuspended = c == 0;
        AwacsMapShown = c == 1;
        AwacsViewBitmap = &region;
        PlayState = PLAY_STATE_AWACS;
        SlowTickFlag = 1;
        DrawOverlays();
        EXPECT_TRUE(targetedPrints.empty()) << c;
        EXPECT_EQ(SlowTickFlag, 1) << c;
    }
}

// A null AWACS bitmap sends the game time to the screen.
TEST_F(OverlayTest, WithoutItsBitmapTheAwacsViewDrawsOnTheScreen) {
    PlayState = PLAY_STATE_AWACS;
    DrawOverlays();
    ASSERT_EQ(targetedPrints.size(), 1u);
    EXPECT_EQ(targetedPrints[0].target, screen.data());
}

// In ACMI mode 1 the status texts enter the recorder's bitmap, print the cockpit message there and
// return the logbase to the screen. In mode 0 no bitmap is entered.
TEST_F(OverlayTest, RecorderViewerInFlightDrawsTheCockpitTextsIntoItsBitmap) {
    RecorderViewBitmap = &region;
    PlayState = PLAY_STATE_ACMI;
    SetACMIMode(1);
    ClearGamePrintLog();
    SetGameMessage("recorded", 0, 100, 1);
    DrawStatusTexts();
    EXPECT_TRUE(printedText("RECORDED")) << "the cockpit's texts";
    ResetCockpitMessages();
    EXPECT_EQ(enteredBitmap, pixels.data());
    EXPECT_EQ(Logbase.buffer, screen.data());
    SetACMIMode(0);
    enteredBitmap = nullptr;
    DrawStatusTexts();
    EXPECT_EQ(enteredBitmap, nullptr) << "the viewer from the menu has no cockpit texts of its own";
}

// Outside AWACS command, DrawOverlays turns the fog off only on a machine without MMX.
TEST_F(OverlayTest, AFlightKeepsTheFogWithMmx) {
    FogOff = 0;
    DrawOverlays();
    EXPECT_EQ(FogOff, HasMmx() ? 0 : 1);
    EXPECT_TRUE(targetedPrints.empty()) << "no game time outside AWACS command";
}

TEST(ShowLoadingPicture, ThePictureItsPaletteAndAFlip) {
    setenv("KBT", Q71_BINARY_DIR, 1);
    resetBaseDir();
    emmInit();
    // Static so the captureless lambda can count the double-buffer flips.
    static int flips;
    flips = 0;
    DrawTable table{};
    table.showFrameDouble = [] { ++flips; };
    FrameTable frame{};
    frame.enterBitmap = [](std::uint8_t*) {};
    DrawTable* savedDraw = CurrentDrawTable;
    FrameTable* savedFrame = CurrentFrameTable;
    CurrentDrawTable = &table;
    CurrentFrameTable = &frame;
    std::vector<std::uint8_t> screen(320 * 200, 0);
    ResetLogbaseState();
    SetLogbase(screen.data(), 320, 200);
    const int palettes = PaletteApplyCount;
    ShowLoadingPicture();
    EXPECT_EQ(flips, 1);
    EXPECT_EQ(PaletteApplyCount, palettes + 1);
    // Checks that some pixel of the zero-filled screen changed.
    EXPECT_NE(std::count(screen.begin(), screen.end(), 0), static_cast<long>(screen.size())) << "the picture was drawn";
    ResetLogbaseState();
    CurrentDrawTable = savedDraw;
    CurrentFrameTable = savedFrame;
    // Clears the data path again so later tests do not load from the build directory.
    unsetenv("KBT");
    resetBaseDir();
}

// Records printText9 and fillRect calls against a 320 by 200 screen for the DrawDebugPage tests,
// and turns the page off again afterwards.
class OverlayPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = CurrentDrawTable;
        table.printText9 = recordPrint;
        // Captureless, so it can only reach the static rects vector.
        table.fillRect = [](int colour, int x0, int y0, int x1, int y1) { rects.push_back({colour, x0, y0, x1, y1}); };
        CurrentDrawTable = &table;
        savedFrame = CurrentFrameTable;
        frame.enterBitmap = [](std::uint8_t*) {};
        CurrentFrameTable = &frame;
        ResetLogbaseState();
        SetLogbase(screen.data(), 320, 200);  // 22 rows of 9 pixels
        printed.clear();
        rects.clear();
    }
    void TearDown() override {
        DebugPage = 0;
        ResetLogbaseState();
        CurrentDrawTable = saved;
        CurrentFrameTable = savedFrame;
    }
    // The texts printed in colour 1 (the shadows left out), by row.
    static std::vector<std::pair<int, std::string>> lines() {
        std::vector<std::pair<int, std::string>> out;
        for (const PrintCall& p : printed)
            if (p.colour == 1) out.push_back({p.y / 9, p.text});
        return out;
    }
    struct Rect {
        int colour, x0, y0, x1, y1;
    };
    static inline std::vector<Rect> rects;
    DrawTable table{};
    DrawTable* saved = nullptr;
    FrameTable frame{};
    FrameTable* savedFrame = nullptr;
    std::vector<std::uint8_t> screen = std::vector<std::uint8_t>(320 * 200);
};

// Page 11 draws all 256 colours as 9-pixel squares on a 10-pixel pitch, 16 to a row. Colour 255,
// for example, sits at x 150, y 150.
TEST_F(OverlayPageTest, PaletteOfSixteenSquaresARow) {
    DebugPage = 11;
    DrawDebugPage();
    ASSERT_EQ(rects.size(), 256u);
    for (int colour : {0, 15, 16, 255}) {
        const Rect& r = rects[static_cast<std::size_t>(colour)];
        EXPECT_EQ(r.colour, colour);
        EXPECT_EQ(r.x0, (colour % 16) * 10);
        EXPECT_EQ(r.y0, (colour / 16) * 10);
        EXPECT_EQ(r.x1 - r.x0, 9);
        EXPECT_EQ(r.y1 - r.y0, 9);
    }
}

// The page prints three lines on rows 3, 5 and 7. The calibration position and angle come first.
// The frame rate follows, where a rate of 1 reports 50 FPS. Last comes the backdrop state, which
// reads OFF because backdropOn is 0.
TEST_F(OverlayPageTest, CalibrationPageAndFrameRate) {
    const std::int16_t ticks = FrameTicks;
    FrameTicks = 0;  // taken as 1
    DebugPage = 1;
    CalibrationState = {};
    CalibrationState.X = 640;
    CalibrationState.Y = -20;
    CalibrationState.Z = 60;
    CalibrationState.angle = -1200;
    CalibrationState.backdropOn = 0;
    DrawDebugPage();
    EXPECT_EQ(mfdHotAreaFlag, 0) << "the zoomed MFD's hot areas stay off while the overlay is on";
    CalibrationState = {};
    const auto text = lines();
    ASSERT_EQ(text.size(), 3u);
    EXPECT_EQ(text[0], std::make_pair(3, std::string("X 640 Y -20 Z 60 ANG -1200")));
    EXPECT_EQ(text[1], std::make_pair(5, std::string("RATE 1 FPS 50")));
    EXPECT_EQ(text[2], std::make_pair(7, std::string("calibrate OFF")));
    FrameTicks = ticks;
}

// Forty planes are listed one per row from row 1. Only rows 1 to 21 fit on 200 lines, so 21 lines
// are printed and the other planes are left out.
TEST_F(OverlayPageTest, PlaneListStopsAtTheScreensLastRow) {
    emmInit();
    AllocPlaneTable();
    AllocPlanes();
    ResetPlanes();
    for (ObjectId id = 0; id < 40; ++id) CreatePlane(id, 5, 2, 0, 0, 0, 0);
    DebugPage = 13;
    DrawDebugPage();
    const auto text = lines();
    ASSERT_EQ(text.size(), 21u) << "rows 1-21 of a 200-line screen";
    EXPECT_EQ(text.back().first, 21);
    EXPECT_EQ(text.front().second.substr(0, 20), "  0   5  -1   0   2 ");
    FreePlanes();
}

// MsClock is faked so the two draws are exactly 480 ms apart. The second header reads 0 weapons
// and 480, and the first draw's output is discarded.
TEST_F(OverlayPageTest, WeaponPageHeaderCountsAndTimesItsDraws) {
    static std::uint32_t now;
    const ClockHookFn savedClock = MsClock;
    MsClock = [] { return now; };
    // Empties the weapon lists so the header's count does not depend on earlier tests.
    InitWeaponLists();  // none in flight, whatever an earlier test launched
    DebugPage = 12;
    now = 1000;
    DrawDebugPage();
    printed.clear();
    now = 1480;
    DrawDebugPage();
    const auto text = lines();
    ASSERT_EQ(text.size(), 1u) << "no weapon in flight: the header alone";
    EXPECT_EQ(text[0], std::make_pair(1, std::string("0 480 .")));
    MsClock = savedClock;
}

// Page 15 with no player plane prints seven lines. The rows checked here show NONE or -1 in place
// of the player's values.
TEST_F(OverlayPageTest, MusicAndWeaponPageWithoutAPlayerPlane) {
    const ObjectId savedPlayer = PlayerPlaneId;
    PlayerPlaneId = -1;
    DebugPage = 15;
    DrawDebugPage();
    const auto text = lines();
    ASSERT_EQ(text.size(), 7u);
    EXPECT_EQ(text[0].second, "MUSIC");
    EXPECT_EQ(text[2].second, "PLANE ALLEG NONE");
    EXPECT_EQ(text[4].second, "PLAYER MISSILE LOCK -1");
    EXPECT_EQ(text[6].second, "WEAP TRACK -1");
    PlayerPlaneId = savedPlayer;
}

}  // namespace
