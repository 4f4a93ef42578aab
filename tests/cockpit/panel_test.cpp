// The cockpit's switches and pictures: button presses, links and exclusions,
// the reset pass, push buttons, the mouse and hot areas; the display command
// table; the symbol files and gauges; the warning text page, the layouts'
// damage steps and reset; the horizon's layout and ladder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "avionics/arti.h"
#include "cockpit/buttons.h"
#include "cockpit/dispcmd.h"
#include "cockpit/layouts.h"
#include "cockpit/mfdview.h"
#include "cockpit/symbols.h"
#include "core/datapath.h"
#include "core/gametime.h"
#include "hwacl/tables.h"
#include "render/drawlist.h"
#include "render/viewclip.h"
#include "render/ss.h"
#include "sim/gamestate.h"
#include "sim/wpalien.h"
#include "sound/frontend_pending.h"
#include "tests/cockpit/cockpit_fixture.h"

namespace {

// One entry for each command call, holding what the command saw: the button's name, its state, and
// whether the reset pass was running.
struct CommandRun {
    std::string name;
    int state;
    bool reset;
};
// A global list so that the plain command functions can record into it. SetUp clears it before
// each test.
std::vector<CommandRun> runs;

void recordCommand(MFD*, MFDButton* button) {
    runs.push_back({button->name, button->state, (button->flags & BUTTON_IN_RESET) != 0});
}
// Every button in PANEL except "twin" is named here, so twin runs no command. The table ends with
// a null row.
DisplayCommandRow recordingCommands[] = {{"tog", recordCommand}, {"plain", recordCommand}, {"push", recordCommand},
                                         {"ex", recordCommand},  {"lk", recordCommand},    {"x1", recordCommand},
                                         {"x2", recordCommand},  {nullptr, nullptr}};

// Shape stubs that return 0 and draw nothing. LayoutTest installs them so the layouts can run
// without shape files.
std::int16_t noShape(const char*) { return 0; }
void noShapeCall(std::int16_t) {}
void noShapeSequence(std::int16_t, int) {}
const SuperShapeCallRedirect noShapes = {noShape, noShapeCall, noShapeCall, noShapeSequence};

// Three MFDs, with "twin" in both "first" and "a". x1 and x2 default on. "ex" excludes x1 and an
// unknown name and links "lk", and lk excludes x2.
constexpr const char* PANEL =
    "BUFFER 16000\n"
    "MFD first\nMAP 0 0 0 64 48\nBUTTON twin 0 0 4 4\nENDBUTTON\nENDMFD\n"
    "MFD a\nMAP 0 0 0 64 48\nSCREEN 0 0 300 200 DETAIL 2\n"
    "TOGBUTTON tog 0 0 4 4\nENDBUTTON\n"
    "BUTTON plain 4 0 4 4\nENDBUTTON\n"
    "PUSHBUTTON push 8 0 4 4\nENDBUTTON\n"
    "BUTTON ex 12 0 4 4\nEXCLUDE x1 nothere\nLINK lk\nENDBUTTON\n"
    "BUTTON x1 16 0 4 4\nDEFAULT ON\nENDBUTTON\n"
    "BUTTON lk 20 0 4 4\nEXCLUDE x2\nENDBUTTON\n"
    "BUTTON x2 24 0 4 4\nDEFAULT ON\nENDBUTTON\n"
    "BUTTON twin 28 0 4 4\nENDBUTTON\n"
    "ENDMFD\n"
    "MFD b\nMAP 0 0 0 64 48\nSCREEN 0 0 300 200 DETAIL 2\nENDMFD\n";

class PanelTest : public InstrumentFixture {
protected:
    // After loading and selecting the panel, SetUp clears everything a press leaves behind: the
    // recorded runs, the sound log, the held push button and the last mouse button. Each test
    // therefore starts with no history.
    void SetUp() override {
        InstrumentFixture::SetUp();
        BuildSineTables();
        RegisterInstrumentTables(HudVariableTable, HudDisplayTable, ScreenLayoutTable, recordingCommands);
        inst_ = load(PANEL);
        ASSERT_NE(inst_, nullptr);
        SelectInstrumentation("t");
        runs.clear();
        ResetGuiSoundLog();
        mfdForgetPushButton();
        LastMouseButton = 0;
        // The selected pages and display switches start at their initial
        // values: a page left selected by an earlier test (ResetScreenLayouts,
        // a page command) would make the layouts draw it.
        ResetDisplayCommandState();
    }
    void TearDown() override {
        ResetDisplayCommandState();
        InstrumentFixture::TearDown();
    }
    MFD* mfd(const char* name) { return mfdFindMFD(name); }
    // Looks only in MFD "a", so the twin in "first" is never returned.
    MFDButton* button(const char* name) { return mfdFindButtonInMFD(name, mfd("a")); }

    Instrumentation* inst_ = nullptr;
};

// Names match without regard to case, so "TOG" presses the same button. Sound slot 4 counts
// presses: two toggles leave 2, and two plain presses bring it to 4.
TEST_F(PanelTest, ToggleAndPlainButtons) {
    mfdPressButton("tog", nullptr, nullptr);
    mfdPressButton("TOG", nullptr, nullptr);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].state, 1);
    EXPECT_EQ(runs[1].state, 0) << "a toggle returns to its first state";
    EXPECT_EQ(GuiEffectsPlayed[4], 2);
    mfdPressButton("plain", nullptr, nullptr);
    mfdPressButton("plain", nullptr, nullptr);
    EXPECT_EQ(button("plain")->state, 1) << "a plain button stays on";
    EXPECT_EQ(runs.size(), 4u) << "and runs its command again";
    mfdPressButton("nosuchbutton", nullptr, nullptr);
    EXPECT_EQ(runs.size(), 4u);
    EXPECT_EQ(GuiEffectsPlayed[4], 4) << "an absent button does nothing at all";
}

// Holding a push button is recorded in HeldPushButton. A draw of every MFD (-1) lets it go, sets
// its state back to 0 and plays sound 5, without running its command again.
TEST_F(PanelTest, PushButtonIsReleasedByTheNextAllMfdDraw) {
    mfdPressButton("push", nullptr, nullptr);
    EXPECT_EQ(button("push")->state, 1);
    EXPECT_EQ(HeldPushButton, button("push"));
    mfdDraw(-1, nullptr, nullptr);
    EXPECT_EQ(button("push")->state, 0);
    EXPECT_EQ(GuiEffectsPlayed[5], 1);
    EXPECT_EQ(runs.size(), 1u) << "the release runs no command";
    EXPECT_EQ(HeldPushButton, nullptr);
}

TEST_F(PanelTest, ExclusionsAndLinks) {
    button("x1")->state = 1;
    button("x2")->state = 1;
    mfdPressButton("ex", nullptr, nullptr);
    EXPECT_EQ(button("x1")->state, 0) << "excluded";
    EXPECT_EQ(button("lk")->state, 1) << "linked: takes the pressed button's state";
    EXPECT_EQ(button("x2")->state, 0) << "the linked button's exclusions apply";
    ASSERT_EQ(runs.size(), 1u) << "only the pressed button's command runs";
    EXPECT_EQ(runs[0].name, "ex");
    // x1 is already off and "nothere" still matches nothing, so the only effect is a second run of
    // ex's command.
    mfdPressButton("ex", nullptr, nullptr);  // the unknown name stays ignored
    EXPECT_EQ(runs.size(), 2u);
}

// The reset pass sets defaults (tog 0, x1 on) and releases the held push button. It then runs the
// commands of all seven buttons in "a" with BUTTON_IN_RESET set, and clears that flag on every
// button afterwards.
TEST_F(PanelTest, ResetSetsDefaultsAndRunsEveryCommandOnce) {
    button("tog")->state = 1;
    mfdPressButton("push", nullptr, nullptr);
    runs.clear();
    mfdResetButtons();
    EXPECT_EQ(button("tog")->state, 0);
    EXPECT_EQ(button("x1")->state, 1);
    EXPECT_EQ(HeldPushButton, nullptr);
    EXPECT_EQ(runs.size(), 7u) << "every button with a command (twin has none)";
    for (const CommandRun& run : runs) EXPECT_TRUE(run.reset) << run.name;
    for (MFD* each = inst_->mfds; each != nullptr; each = each->next)
        for (MFDButton* b = each->buttons; b != nullptr; b = b->next) EXPECT_EQ(b->flags & BUTTON_IN_RESET, 0);
    // The single sound is from the push press above; the reset itself adds none.
    EXPECT_EQ(GuiEffectsPlayed[4], 1) << "the reset makes no sound";
}

// When a name appears in several MFDs, the lookup and the press both go to the MFD declared last,
// "a", and leave first's twin alone.
TEST_F(PanelTest, SameNameReachesTheMfdDeclaredLast) {
    MFD* found = nullptr;
    MFDButton* twin = mfdFindButton("twin", &found);
    EXPECT_EQ(found, mfd("a"));
    mfdPressButton("twin", nullptr, nullptr);
    EXPECT_EQ(twin->state, 1);
    EXPECT_EQ(mfdFindButtonInMFD("twin", mfd("first"))->state, 0);
}

// A press happens only when the mouse button goes from up to down over a button. Holding it, going
// down over empty space, or sliding onto a button while already down presses nothing. The two
// presses of tog leave it back at 0.
TEST_F(PanelTest, MouseGoingDownPressesOnce) {
    MFD* a = mfd("a");
    mfdMouseOverButtons(1, 1, 1, 0, a);
    mfdMouseOverButtons(2, 2, 1, 0, a);
    EXPECT_EQ(runs.size(), 1u) << "holding the button does not repeat";
    mfdMouseOverButtons(40, 40, 0, 0, a);
    mfdMouseOverButtons(40, 40, 1, 0, a);
    EXPECT_EQ(runs.size(), 1u) << "going down off every button presses none";
    mfdMouseOverButtons(1, 1, 1, 0, a);
    EXPECT_EQ(runs.size(), 1u) << "moving onto a button with the mouse already down";
    mfdMouseOverButtons(1, 1, 0, 0, a);
    mfdMouseOverButtons(1, 1, 1, 0, a);
    EXPECT_EQ(runs.size(), 2u);
    EXPECT_EQ(button("tog")->state, 0);
}

// Counts the calls the hot-area hit test makes to countHit.
int hits = 0;
void countHit(std::int32_t, std::int32_t, std::int32_t, HotArea*, MFD*) { ++hits; }

// Both MFDs draw from one pool: 400 adds succeed and the 401st returns 0. A hit checks the newest
// area first and calls its function once. A zoomed draw resets the whole pool, so HotAreaPoolFree
// returns to HOT_AREA_POOL and b's list is empty too.
TEST_F(PanelTest, HotAreasPoolAndHits) {
    MFD* a = mfd("a");
    MFD* b = mfd("b");
    mfdResetHotAreaPool();
    int added = 0;
    for (int i = 0; i < 400; ++i) added += mfdAddHotArea(i, 0, 10, 0, 10, 0, countHit, i < 200 ? a : b);
    EXPECT_EQ(added, 400);
    EXPECT_EQ(mfdAddHotArea(400, 0, 10, 0, 10, 0, countHit, a), 0) << "the 401st";
    hits = 0;
    HotArea* hit = mfdHitHotArea(5, 5, 0, a);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->id, 199) << "the newest area first";
    EXPECT_EQ(hits, 1);
    // The areas span x 0 to 10, so x 11 misses all of them.
    EXPECT_EQ(mfdHitHotArea(11, 5, 0, a), nullptr);
    mfdDraw(0, "a", nullptr);
    EXPECT_EQ(b->hotAreas, nullptr) << "the zoomed draw's pool reset empties every list";
    EXPECT_EQ(HotAreaPoolFree, HOT_AREA_POOL);
}

// Texture (0,0)-(255,191) maps onto screen (10,20)-(110,120), with results truncated. Screen (60,
// 70) gives 50 * 255 / 100 = 127 and 50 * 191 / 100 = 95. An empty texture range of 5..5 returns
// the range's own start instead of dividing by zero.
TEST_F(PanelTest, BackdropMappingsGuardEmptyRanges) {
    const MFDBackdrop backdrop{0, 0, 0, 255, 191, 10, 20, 110, 120, 0};
    std::int32_t x, y;
    BackdropTextureToScreen(&backdrop, 255, 191, &x, &y);
    EXPECT_EQ(x, 110);
    EXPECT_EQ(y, 120);
    BackdropScreenToTexture(&backdrop, 60, 70, &x, &y);
    EXPECT_EQ(x, 127);
    EXPECT_EQ(y, 95);
    const MFDBackdrop empty{0, 5, 5, 5, 5, 10, 20, 10, 20, 0};
    BackdropTextureToScreen(&empty, 7, 7, &x, &y);
    EXPECT_EQ(x, 10);
    BackdropScreenToTexture(&empty, 30, 30, &x, &y);
    EXPECT_EQ(x, 5);
}

// ---- display commands ------------------------------------------------------------------------------

class CommandTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        // PanelTest registered the recording table; this switches to the real command table.
        RegisteredDisplayCommands = DisplayCommandTable;
        ResetDisplayCommandState();
        WarningText.queueCount = 0;
    }
    // Runs the named command on a fresh stack button with the given state and reset flag. The
    // panel's own buttons are not involved.
    void run(const char* name, int state, bool reset, MFD* owner = nullptr) {
        MFDButton b{};
        b.name = const_cast<char*>(name);
        b.state = static_cast<std::uint8_t>(state);
        b.flags = reset ? BUTTON_IN_RESET : 0;
        mfdRunButtonCommand(&b, owner);
    }
};

// The table holds 93 rows before its null terminator. Every row has a handler, and no two names
// are equal even ignoring case.
TEST_F(CommandTest, TableHoldsTheNinetyThreeCommandsInOrder) {
    int count = 0;
    while (DisplayCommandTable[count].name != nullptr) ++count;
    EXPECT_EQ(count, 93);
    EXPECT_STREQ(DisplayCommandTable[0].name, "SelectLantirnUF");
    EXPECT_STREQ(DisplayCommandTable[13].name, "SelectArti");
    EXPECT_STREQ(DisplayCommandTable[45].name, "CycleFireMode");
    EXPECT_STREQ(DisplayCommandTable[83].name, "ToggleUndercarriage");
    EXPECT_STREQ(DisplayCommandTable[92].name, "CycleRadioFrq");
    for (int i = 0; i < count; ++i) {
        EXPECT_NE(DisplayCommandTable[i].handler, nullptr) << i;
        for (int j = i + 1; j < count; ++j)
            EXPECT_STRCASENE(DisplayCommandTable[i].name, DisplayCommandTable[j].name) << i << " " << j;
    }
}

// Each case sets the page or flag, runs one command and checks the result. Outside the reset pass,
// CycleImage picks IRST when on and POD when off, whatever the page was before. The flag commands
// take the button's state.
TEST_F(CommandTest, PagesFlagsAndGuardsByPassAndState) {
    struct Case {
        const char* name;
        bool reset;
        int state;
        std::int32_t* page;
        std::int32_t before, after;
    } cases[] = {
        {"SelectRadar", false, 1, &centrePage, 0, PAGE_RADAR},
        {"SelectRadar", false, 0, &centrePage, 0, 0},  // on only
        {"SelectRadar", true, 1, &centrePage, 0, PAGE_RADAR},
        {"SelectLantirnUF", false, 1, &tcentrePage, 0, PAGE_POD},
        {"SelectArti", true, 1, &srightPage, 0, PAGE_HORIZON},
        {"SROff", false, 1, &srightPage, 14, 0},
        {"MissileView", false, 1, &leftPage, 2, PAGE_MISSILE},
        {"AcmiDisplay", false, 1, &bottomPage, 4, PAGE_RECORDER},
        {"CycleImage", false, 1, &rightPage, 3, PAGE_IRST},
        {"CycleImage", false, 0, &rightPage, PAGE_IRST, PAGE_POD},
        {"CycleImage", false, 1, &rightPage, PAGE_POD, PAGE_IRST},
        {"CycleImage", true, 1, &rightPage, 3, 3},  // G2: nothing in the reset pass
        {"OnBoardImage", false, 0, &rightPage, 3, PAGE_POD},
        {"OffBoardImage", true, 1, &rightPage, 3, 3},
        {"MidArtiOnOff", false, 0, &artiOnCentre, 1, 0},  // follows
        {"MidArtiOnOff", true, 1, &artiOnCentre, 0, 1},
        {"OverlayMap", false, 1, &overlayMap, 0, 1},
        {"DataText", true, 0, &showDataText, 1, 0},
        {"TogglePitchLadder", false, 0, &showPitchLadder, 1, 0},
    };
    for (const Case& c : cases) {
        *c.page = c.before;
        run(c.name, c.state, c.reset);
        EXPECT_EQ(*c.page, c.after) << c.name << " reset " << c.reset << " state " << c.state;
    }
}

// IncRange stops at step 4 (200) and DecRange at step 0 (11). The HUD range is 11 * 5656 / 3 / 750
// = 27 in integer steps, and the metres are 11 * 1854 = 20394.
TEST_F(CommandTest, RangeFireAndModeSettings) {
    rangeStep = 4;
    run("IncRange", 1, false);
    EXPECT_EQ(rangeStep, 4);
    EXPECT_EQ(radarRange, 200);
    rangeStep = 0;
    run("DecRange", 1, false);
    EXPECT_EQ(rangeStep, 0);
    EXPECT_EQ(radarRange, 11);
    EXPECT_EQ(radarRangeHud, 11 * 5656 / 3 / 750);
    EXPECT_DOUBLE_EQ(radarRangeMetres, 11 * 1854.0);

    struct Fire {
        std::uint8_t mode, hud, after;
    } fires[] = {{0, 4, 1}, {1, 4, 2}, {1, 3, 0}, {2, 4, 0}};
    for (const Fire& f : fires) {
        FIREMODE = f.mode;
        hudmode = f.hud;
        run("CycleFireMode", 1, false);
        EXPECT_EQ(FIREMODE, f.after) << int(f.mode) << " in mode " << int(f.hud);
    }
    FIREMODE = 2;
    // In the reset pass with the button off, the fire mode goes back to 0.
    run("CycleFireMode", 0, true);
    EXPECT_EQ(FIREMODE, 0);
    // The fire delay is held between 0 and 3000: 2995 steps up to 3000 and 5 steps down to 0. In
    // the reset pass with the button off it is set to 20.
    fireDelay = 2995;
    run("FireDelayInc", 1, false);
    EXPECT_EQ(fireDelay, 3000);
    fireDelay = 5;
    run("FireDelayDec", 1, false);
    EXPECT_EQ(fireDelay, 0);
    fireDelay = 500;
    run("FireDelayDec", 1, true);
    EXPECT_EQ(fireDelay, 500) << "the reset pass leaves it";
    run("FireDelayInc", 0, true);
    EXPECT_EQ(fireDelay, 20);
    fireNumber = 0;
    run("FireNumberDec", 1, false);
    EXPECT_EQ(fireNumber, 1);
    LANTIRNMODE = 1;
    run("CycleLantirnMode", 0, true);
    EXPECT_EQ(LANTIRNMODE, 1) << "G1: off in the reset pass does nothing";
    run("CycleLantirnMode", 0, false);
    EXPECT_EQ(LANTIRNMODE, 0);
}

// The autopilot page is set only when the owner MFD is named "Right" with that exact case; "right"
// leaves the page alone.
TEST_F(CommandTest, AutopilotPageByMfdNameWithCase) {
    char lower[] = "right";
    char upper[] = "Right";
    MFD named{};
    named.name = lower;
    rightPage = 3;
    run("SelectAP3", 1, false, &named);
    EXPECT_EQ(rightPage, 3);
    named.name = upper;
    run("SelectAP3", 1, false, &named);
    EXPECT_EQ(rightPage, PAGE_AUTOPILOT);
}

// Cycling from 3 presses RadioFrq4 by name. That button is not in this panel, so the frequency
// changes but no text is queued. Running RadioFrq1 directly queues its message as type 1. In the
// reset pass RadioFrq2 does nothing.
TEST_F(CommandTest, RadioFrequencyCycleQueuesItsText) {
    FREQUENCY = 3;
    run("CycleRadioFrq", 1, false);
    EXPECT_EQ(FREQUENCY, 4) << "presses RadioFrq4, absent from this panel";
    EXPECT_EQ(WarningText.queueCount, 0);
    run("RadioFrq1", 1, false);
    EXPECT_EQ(FREQUENCY, 1);
    ASSERT_EQ(WarningText.queueCount, 1);
    EXPECT_STREQ(WarningText.queue[0], "#RADIO FREQUENCY 1 SELECTED");
    EXPECT_EQ(WarningText.queueTypes[0], 1);
    run("RadioFrq2", 1, true);
    EXPECT_EQ(FREQUENCY, 1) << "G2";
}

// ---- the warning text page -----------------------------------------------------------------------------

class WarningTextTest : public PanelTest {
protected:
    // Data text is shown, and one tick passes per frame, so each DisplayWarningText call moves the
    // page one step on.
    void SetUp() override {
        PanelTest::SetUp();
        ResetWarningText();
        showDataText = 1;
        page_.detail = 2;
        page_.clearSlot = -1;
        FrameTicks = 1;
    }
    std::vector<std::string> shown() const {
        std::vector<std::string> lines;
        for (int i = 0; i < WarningText.linesFilled; ++i) lines.push_back(WarningText.lines[i]);
        return lines;
    }
    MFD page_{};
};

// Lines are 25 columns wide: "RADIO FREQUENCY 1 SELECTED" is 26 characters, so SELECTED wraps. A
// leading "#" turns into an empty first line. Type 1 text is drawn in colour 14.
TEST_F(WarningTextTest, LaysOutUpperCaseLinesOfTwentyFiveColumns) {
    char literal[] = "#radio frequency 1 selected";
    QueueWarningText(literal, 1);
    DisplayWarningText(&page_);  // takes the text
    DisplayWarningText(&page_);  // lays it out
    EXPECT_EQ(shown(), (std::vector<std::string>{"", "RADIO FREQUENCY 1", "SELECTED"}));
    EXPECT_EQ(WarningText.lineColours[1], 14);
    EXPECT_STREQ(literal, "#radio frequency 1 selected") << "the queued text is left unwritten";

    ResetWarningText();
    // Type 3 text is drawn in colour 12, as the next check confirms.
    QueueWarningText("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123 end\ttab>x", 3);
    DisplayWarningText(&page_);
    DisplayWarningText(&page_);
    // The over-long word breaks at column 25; the tab adds ten blanks; ">"
    // fills the line to column 25, which ends it.
    EXPECT_EQ(shown(), (std::vector<std::string>{"ABCDEFGHIJKLMNOPQRSTUVWXY", "Z0123 END          TAB   ", "X"}));
    EXPECT_EQ(WarningText.lineColours[0], 12);
}

// With data text off, only type 0 text is dropped; the type 3 warning still shows.
TEST_F(WarningTextTest, DataTextOffDropsTypeZeroOnly) {
    showDataText = 0;
    QueueWarningText("REPORT LINE", 0);
    QueueWarningText("WARNING - ENGINE 1 FIRE!", 3);
    for (int i = 0; i < 4; ++i) DisplayWarningText(&page_);
    EXPECT_EQ(shown(), (std::vector<std::string>{"WARNING - ENGINE 1 FIRE!"}));
}

// A display reset queues "STATUS NORMAL", and a second reset queues the last text again. The queue
// stops at WARNING_QUEUE_SIZE entries, and the extra texts are dropped without an error.
TEST_F(WarningTextTest, ResetShowsStatusNormalAndTheQueueIsBounded) {
    ResetWarningDisplay();
    DisplayWarningText(&page_);
    DisplayWarningText(&page_);
    EXPECT_EQ(shown(), (std::vector<std::string>{"STATUS NORMAL"}));
    ResetWarningDisplay();
    EXPECT_EQ(WarningText.queueCount, 1) << "the last text again";
    for (int i = 0; i < 70; ++i) QueueWarningText("X", 0);
    EXPECT_EQ(WarningText.queueCount, WARNING_QUEUE_SIZE);
}

// Each "#" lays out one line, so 200 of them exactly fill the page. Adding one more character is
// fatal with the message below.
TEST_F(WarningTextTest, TheTwoHundredAndFirstLineIsFatal) {
    const std::string twoHundred(200, '#');
    std::snprintf(WarningText.current, WARNING_TEXT_SIZE, "%s", twoHundred.c_str());
    WarningText.hasCurrent = 1;
    LayOutWarningText();
    EXPECT_EQ(WarningText.linesFilled, 200);
    WarningText.linesFilled = 0;
    std::snprintf(WarningText.current, WARNING_TEXT_SIZE, "%sX", twoHundred.c_str());
    WarningText.hasCurrent = 1;
    EXPECT_FATAL(LayOutWarningText(), "display_lines overrun in DisplayWarningText (newdisp.c)");
}

// ---- layouts ---------------------------------------------------------------------------------------------

class LayoutTest : public PanelTest {
protected:
    // The shape calls go to the stubs, and plane 1 is made the player so the layouts read its
    // damage. The broken display is cleared so the damage checks start fresh.
    void SetUp() override {
        PanelTest::SetUp();
        savedRedirect_ = SsCallRedirect;
        SsCallRedirect = &noShapes;
        AllocPlaneTable();
        AllocPlanes();
        ResetPlanes();
        CreatePlane(1, 0, 0, 0, 0, 0, 0);
        PlayerPlaneId = 1;
        ResetBrokenDisplay();
        FrameTicks = 1;
        page_.detail = 1;
        page_.clearSlot = -1;
    }
    void TearDown() override {
        PlayerPlaneId = -1;
        ResetPlanes();
        SsCallRedirect = savedRedirect_;
        PanelTest::TearDown();
    }
    Plane* plane() { return GetPlane(1); }
    MFD page_{};
    const SuperShapeCallRedirect* savedRedirect_ = nullptr;
};

// damage[19] drives the centre layout's flicker flag, LayoutFlicker[3]. At 60 it shows on all 100
// frames, at 91 on none, and at 75 on only some of 400 frames.
TEST_F(LayoutTest, FlickerByDamage) {
    struct Case {
        std::uint8_t damage;
        int shownOf100;
    } cases[] = {{60, 100}, {91, 0}};
    for (const Case& c : cases) {
        plane()->damage[19] = c.damage;
        int shown = 0;
        for (int frame = 0; frame < 100; ++frame) {
            centre(&page_);
            shown += LayoutFlicker[3];
        }
        EXPECT_EQ(shown, c.shownOf100) << int(c.damage);
    }
    plane()->damage[19] = 75;
    int shown = 0;
    for (int frame = 0; frame < 400; ++frame) {
        centre(&page_);
        shown += LayoutFlicker[3];
    }
    EXPECT_GT(shown, 0);
    EXPECT_LT(shown, 400) << "between 61 and 90 a share of the frames";
}

// Damage of 96 on slot 18 breaks the left display for good. Later damage on another MFD only
// blanks that MFD, and repairing slot 18 does not bring the left picture back until
// ResetBrokenDisplay.
TEST_F(LayoutTest, FirstBrokenDisplayStaysUntilTheReset) {
    plane()->damage[18] = 96;
    left(&page_);
    EXPECT_EQ(BrokenDisplay, 18) << "broken from the next frame on";
    EXPECT_EQ(LayoutFlicker[2], 0);
    plane()->damage[18] = 0;
    plane()->damage[19] = 97;
    centre(&page_);
    EXPECT_EQ(BrokenDisplay, 18) << "a second MFD only goes blank";
    left(&page_);
    EXPECT_EQ(LayoutFlicker[2], 0) << "repaired, the left MFD still shows the broken picture";
    ResetBrokenDisplay();
    EXPECT_EQ(BrokenDisplay, 0);
}

// Resetting the layouts sets the six main pages and queues "STATUS NORMAL", but leaves tcentrePage
// as it was. It also creates the contact circle and the engine dial.
TEST_F(LayoutTest, ResetSetsThePagesAndTheStatusText) {
    tcentrePage = 19;
    ResetWarningText();
    ResetScreenLayouts();
    EXPECT_EQ(leftPage, PAGE_DEFENCE);
    EXPECT_EQ(sleftPage, PAGE_WARNING_TEXT);
    EXPECT_EQ(srightPage, PAGE_HORIZON);
    EXPECT_EQ(centrePage, PAGE_RADAR);
    EXPECT_EQ(rightPage, PAGE_ATTACK);
    EXPECT_EQ(bottomPage, PAGE_STORES);
    EXPECT_EQ(tcentrePage, 19) << "kept";
    ASSERT_EQ(WarningText.queueCount, 1);
    EXPECT_STREQ(WarningText.queue[0], "STATUS NORMAL");
    EXPECT_NE(ContactCircle, nullptr);
    EXPECT_NE(engineDial, nullptr);
}

// ---- symbols ------------------------------------------------------------------------------------------------

class SymbolTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        ResetSymbolFiles();
    }
    // Writes huddle/s.fig, then loads it at the given scale.
    SymbolShape* loadFig(const std::string& text, int scale) {
        writeHuddle("s.fig", text);
        return LoadMFDShapes("s", scale);
    }
};

// At scale 50 the coordinates are halved, so (10,10) becomes (5,5). Groups are found by the key
// "name_scale". Points are linked newest first through before, so the head is the last PT given.
TEST_F(SymbolTest, GroupsShapesPointsAndHooks) {
    loadFig("GROUP a\nSHAPE 3\nPT 0 0\nPT 10 0\nPT 10 10\nENDGROUP\n", 50);
    SymbolGroup* group = FindMFDGroup("a", 50);
    ASSERT_NE(group, nullptr);
    EXPECT_STREQ(group->key, "a_50");
    EXPECT_EQ(FindMFDGroup("a", 100), nullptr);
    const SymbolPoint* p = group->shapes->points;
    EXPECT_EQ(p->x, 5);
    EXPECT_EQ(p->y, 5);
    EXPECT_EQ(p->before->x, 5);
    EXPECT_EQ(p->before->y, 0);
    EXPECT_EQ(p->before->before->x, 0);
    EXPECT_EQ(p->before->before->before, nullptr);

    // Shapes after the last ENDGROUP are returned by the load itself, not stored in a group, so
    // group b stays empty.
    SymbolShape* loose = loadFig("GROUP b\nENDGROUP\nSHAPE 1\nPT 1 2\nPT 3 4\nHOOK 10 20 7 side\nHOOK 1 1 1 Side\n", 10);
    ASSERT_NE(loose, nullptr) << "shapes after the last ENDGROUP are returned";
    EXPECT_EQ(loose->kind, 1);
    EXPECT_EQ(FindMFDGroup("b", 10)->shapes, nullptr);
    // Hooks are listed newest first, and their x and y are scaled while the value is not: "10 20
    // 7" at scale 10 gives (1, 2, 7). The kind comes from the word with case kept: "side" gives 2,
    // "bay" gives 1 and "Side" gives 0.
    SymbolShape* hooked = loadFig("GROUP h\nHOOK 10 20 7 side\nHOOK 1 1 1 Side\nHOOK 0 0 0 bay\nENDGROUP\n", 10);
    EXPECT_EQ(hooked, nullptr);
    const SymbolHook* hook = FindMFDGroup("h", 10)->hooks;
    EXPECT_EQ(hook->kind, 1);
    EXPECT_EQ(hook->next->kind, 0) << "\"Side\": kinds compare with case";
    EXPECT_EQ(hook->next->next->x, 1);
    EXPECT_EQ(hook->next->next->y, 2);
    EXPECT_EQ(hook->next->next->value, 7);
    EXPECT_EQ(hook->next->next->kind, 2);
}

TEST_F(SymbolTest, BadFilesAreFatal) {
    char base[DataPathMax] = {};
    GetBaseDir(base);
    const std::string path = std::string(base) + "\\huddle\\s.fig";
    const std::string longName(70, 'n');
    struct Case {
        std::string text, message;
    } cases[] = {
        {"SHAPE 1\nPT 1 1\nGROUP a\n; fine so far\nSHAPE 3\nENDGROUP\n", ""},
        // A file emptied or cut short inside a group.
        {"", "LoadMFDShapes() - " + path + " is empty"},
        {"; only a comment\n", "LoadMFDShapes() - " + path + " is empty"},
        {"GROUP a\nSHAPE 3\nPT 0 0\nENDGROUP\nGROUP b\nSHAPE 3\n", "LoadMFDShapes() - " + path + " ends inside a GROUP at line 7"},
        {"SHAPE 3\nPT 0 0\nPT 10", "LoadMFDShapes() - PT without its two numbers at line 3 in " + path},
        {"SHAPE 3\nPT", "LoadMFDShapes() - PT without its two numbers at line 2 in " + path},
        {"SHAPE 3\nPT 0 -300\nPT 40 -", "LoadMFDShapes() - PT without its two numbers at line 3 in " + path},
        {"PT 1 1\n", "LoadMFDShapes() - PT before SHAPE at line 1 in " + path},
        {"SHAPE 1\nENDGROUP\n", "LoadMFDShapes() - ENDGROUP before GROUP at line 2 in " + path},
        {"GROUP " + longName + "\n", "LoadMFDShapes() - group name too long at line 1 in " + path},
    };
    for (const Case& c : cases) {
        ResetSymbolFiles();
        std::string raised;
        {
            ThrowingFatalScope scope;
            try {
                loadFig(c.text, 100);
            } catch (const FatalErrorRaised& e) {
                raised = e.what();
            }
        }
        EXPECT_EQ(raised, c.message) << c.text;
    }
    ThrowingFatalScope scope;
    // Unlike the other loader errors, the missing-file message puts a newline after
    // "LoadMFDShapes():".
    EXPECT_FATAL(LoadMFDShapes("missing", 100), "LoadMFDShapes():\nUnable to open " + std::string(base) + "\\huddle\\missing.fig");
}

// A 64-point circle of radius 35 starts straight up at (0, -35), and point 16, a quarter of the
// way round, is at (35, 0). The dial's tick list ends at -1, giving 3 ticks. A second argument of
// 1, or a range from 5 to 5, is fatal.
TEST_F(SymbolTest, CircleAndGauges) {
    CircleTable* circle = mfdMakeCircle(35, 64);
    EXPECT_EQ(circle->points[0][0], 0);
    EXPECT_EQ(circle->points[0][1], -35);
    EXPECT_EQ(circle->points[16][0], 35);
    EXPECT_EQ(circle->points[16][1], 0);
    const std::int32_t ticks[] = {50, 100, 150, -1};
    Dial* dial = mfdMakeDial(80, 30, 76, 0, 150, ticks, 80, 95, 0xBFFD, 0);
    EXPECT_EQ(dial->ticks, 3);
    EXPECT_EQ(dial->sweep, 0xBFFD);
    EXPECT_EQ(dial->arc[0][0], 0);
    EXPECT_EQ(dial->arc[0][1], -80);
    ThrowingFatalScope scope;
    EXPECT_THROW(mfdMakeDial(80, 1, 76, 0, 150, ticks, 80, 95, 0xBFFD, 0), FatalErrorRaised);
    EXPECT_THROW(mfdMakeDial(80, 30, 76, 5, 5, ticks, 80, 95, 0xBFFD, 0), FatalErrorRaised);
}

// Lines drawn in MFD coordinates of a 1000 x 1000 viewport on 1000 x 1000 pixels.
std::vector<std::string> lines;
// Coordinates are stored relative to the viewport centre at (500, 500), so a recorded line reads
// in MFD units around the centre.
void recordLine() {
    const LineRecord& l = GlobalLine.line;
    lines.push_back(std::to_string(l.x0 - 500) + "," + std::to_string(l.y0 - 500) + " " + std::to_string(l.x1 - 500) +
                    "," + std::to_string(l.y1 - 500));
}

// Lines go to the recorder through a 1000 x 1000 MFD viewport centred at
// (500, 500); the draw table and the clip come back at the end of the scope.
struct RecordedViewport {
    DrawTable recorder{};
    DrawTable* previous = CurrentDrawTable;
    MFDViewport* viewport = nullptr;
    RecordedViewport() {
        recorder.globalLine = recordLine;
        CurrentDrawTable = &recorder;
        ResetViewClip();
        SetClipWindow(0, 999, 0, 999);
        viewport = mfdCreateViewport(1000, 1000, 500, 500, 1000, 1000, 0, 0, nullptr, 0);
        mfdSelectViewport(viewport);
    }
    ~RecordedViewport() {
        mfdFreeViewport(viewport);
        CurrentDrawTable = previous;
        ResetViewClip();
    }
};

// At scale 50 the points are (5,5), (5,0) and (0,0), drawn offset by (100, 200) starting from the
// newest point. Kind 3 adds the closing line back to the start, while kind 1 draws only 2 lines
// for 3 points.
TEST_F(SymbolTest, ShapesDrawTheirLinesClosedForKindThree) {
    RecordedViewport recorded;
    loadFig("GROUP a\nSHAPE 3\nPT 0 0\nPT 10 0\nPT 10 10\nENDGROUP\n", 50);
    lines.clear();
    mfdDrawShapes(7, FindMFDGroup("a", 50)->shapes, 100, 200);
    EXPECT_EQ(lines, (std::vector<std::string>{"105,205 105,200", "105,200 100,200", "100,200 105,205"}));
    SymbolShape* open = loadFig("SHAPE 1\nPT 0 0\nPT 10 0\nPT 10 10\n", 50);
    lines.clear();
    mfdDrawShapes(7, open, 0, 0);
    EXPECT_EQ(lines.size(), 2u) << "kind 1: no closing line";
    lines.clear();
    // Dashes are 3 long with 3-unit gaps: the fifth dash ends at 27, and no dash starts at 30.
    mfdDrawDashedLine(7, 0, 0, 30, 0);
    EXPECT_EQ(lines, (std::vector<std::string>{"0,0 3,0", "6,0 9,0", "12,0 15,0", "18,0 21,0", "24,0 27,0"}));
}

TEST_F(SymbolTest, BearingMarkerIsACrossInADiamondAroundTheHudCentre) {
    RecordedViewport recorded;
    const std::int32_t savedWindow[4] = {HudWindow[0], HudWindow[1], HudWindow[2], HudWindow[3]};
    struct Case {
        std::int32_t window[4];  // x1, x2, y1, y2
        double angle;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        // Centre (0, 0); 200/pi = 63.66 along x, the cosine's 4e-15 truncated away.
        {{-500, 499, -500, 499}, 3.14159265358979323846 / 2,
         {"73,10 53,-10", "73,-10 53,10", "63,-10 73,0", "73,0 63,10", "63,10 53,0", "53,0 63,-10"}},
        // Centre (200, 0); the offset lies along y.
        {{100, 300, -100, 100}, 0.0,
         {"210,73 190,53", "210,53 190,73", "200,53 210,63", "210,63 200,73", "200,73 190,63", "190,63 200,53"}},
        // Truncated toward zero on both axes: (-45.0, -45.0) of 63.66 at 225 degrees.
        {{-500, 499, -500, 499}, 3.14159265358979323846 * 1.25,
         {"-35,-35 -55,-55", "-35,-55 -55,-35", "-45,-55 -35,-45", "-35,-45 -45,-35", "-45,-35 -55,-45",
          "-55,-45 -45,-55"}},
    };
    // The HUD window's midpoint is the centre, and the marker sits 63 units from it in the angle's
    // direction. Each case checks the two cross strokes and then the four diamond sides, 10 units
    // around that point.
    for (const Case& c : cases) {
        for (int i = 0; i < 4; ++i) HudWindow[i] = c.window[i];
        lines.clear();
        hudDrawBearingMarker(c.angle);
        EXPECT_EQ(lines, c.lines) << c.angle;
    }
    // The HUD window is put back after every case has run.
    for (int i = 0; i < 4; ++i) HudWindow[i] = savedWindow[i];
}

// ---- the horizon ------------------------------------------------------------------------------------------------

TEST(ArtiLayoutTest, CurveScalesAndSrightLadder) {
    BuildSineTables();
    // No texture slot is set. The first curve point's x is -92 * 389 / 100, which truncates to
    // -357, and curve point 4 lies at y -389.
    SetArtiLayout(-50, -20, 389, 429, 16, 14, 255, 3);
    EXPECT_EQ(ArtiLayout.textureSlot, -1);
    EXPECT_EQ(ArtiLayout.curve[1][0], -92 * 389 / 100);
    EXPECT_EQ(ArtiLayout.curve[4][1], -389);
    MFD page{};
    page.detail = 2;
    // The ladder's rungs are computed even when the ladder is not drawn, so they can be checked
    // without drawing.
    showPitchLadder = 0;  // computed, not drawn
    DrawArti(&page, 0, 0);
    const auto& upper = ArtiLayout.ladder[0];
    EXPECT_EQ(upper[0][0][0], -389) << "rung 0 on the horizon from the edge";
    EXPECT_EQ(upper[0][1][0], -71);
    // Rung 3 starts at -291, further out than rung 1 at -214, so every third upper rung is longer.
    // Rung 1 sits at y -94, and its third point lies 18 below that.
    EXPECT_EQ(upper[3][0][0], -291) << "every third upper rung is longer";
    EXPECT_EQ(upper[1][0][0], -214);
    EXPECT_EQ(upper[1][0][1], -94);
    EXPECT_EQ(upper[1][2][1], -94 + 18);
    const auto& lowerRight = ArtiLayout.ladder[3];
    EXPECT_EQ(lowerRight[2][0][0], 214);
    // The lower right rung 2 is placed at y 2 * 94 + 47 = 235, and its third point is at 2 * 94 -
    // 18 = 170.
    EXPECT_EQ(lowerRight[2][0][1], 2 * 94 + 47);
    EXPECT_EQ(lowerRight[2][2][1], 2 * 94 - 18);
    // The pitch ladder is switched back on so later tests draw it again.
    showPitchLadder = 1;
}

}  // namespace
