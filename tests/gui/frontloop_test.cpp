// The front end's step, screen switch, clock and desktop size check, the
// message box's layout and drawing, the alert, and the hot regions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "guifixture.h"
#include "gui/frontend.h"
#include "gui/frontloop.h"
#include "gui/guievent.h"
#include "gui/guiwin.h"
#include "gui/level_pending.h"
#include "gui/msgbox.h"
#include "hwacl/display.h"
#include "platform/exclusive.h"
#include "planner/level_pending.h"
#include "planner/wint.h"
#include "render/font.h"
#include "sim/gamestate.h"
#include "sound/frontend_pending.h"
#include "tests/support/fatal_throw.h"
#include "core/gametime.h"

namespace {

// The clock value these tests control; SetUp installs readFakeTicks as TickClock, so FrontEndTick
// reads this number instead of real time.
std::uint32_t fakeTicks = 0;
std::uint32_t readFakeTicks() { return fakeTicks; }

// Each test starts from a reset front end, event ring and sound log, with the fake clock installed
// and set to 1000 and PlannerMode set to 2.
class FrontLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetFrontEndState();
        ResetGuiEventRing();
        ResetGuiSoundLog();
        previousClock_ = TickClock;
        TickClock = readFakeTicks;
        fakeTicks = 1000;
        PlannerMode = 2;
    }
    void TearDown() override {
        // The real clock goes back before the state is reset, so later tests never read the fake
        // ticks.
        TickClock = previousClock_;
        ResetFrontEndState();
        ResetGuiEventRing();
    }
    // Queues one event on the front end's ring, with the gadget stored in field b; the ring must
    // accept it (PushGuiEvent returns 1), or the helper fails the test.
    void push(std::uint8_t kind, GuiWindow* window, int gadget = 0) {
        GuiEvent event;
        event.kind = kind;
        event.b = gadget;
        event.window = window;
        ASSERT_EQ(PushGuiEvent(&event), 1);
    }
    ClockHookFn previousClock_ = nullptr;
};

// These counters record how often a screen's frame work and a window's event handler ran; seeEvent
// answers 0 after counting.
int framesRun = 0;
void countFrame() { ++framesRun; }
int eventsSeen = 0;
int seeEvent(GuiEvent*) { return ++eventsSeen, 0; }

// With SCREEN_NONE current, each step takes exactly one event off the ring (2, then 1, then 0) and
// calls no handler, no frame function and no click sound.
TEST_F(FrontLoopTest, ScreenNoneDropsOneEventAStepAndRunsNoScreenWork) {
    GuiWindow window;
    window.windowId = 32;
    GuiEventHandlers[32] = seeEvent;
    // A frame function sits in the slot that SCREEN_NONE maps to, so the test also shows that this
    // slot's work is skipped.
    ScreenFrames[SCREEN_NONE % SCREEN_IDS] = countFrame;
    ScreenFrames[32] = countFrame;
    framesRun = eventsSeen = 0;
    CurrentGuiWindowCode = SCREEN_NONE;
    push(DM_BUTTONPRESSED, &window);
    push(DM_BUTTONPRESSED, &window);
    EXPECT_EQ(UpdateFrontEnd(0, nullptr), 0);
    EXPECT_EQ(EventRing.count.load(), 1);
    EXPECT_EQ(UpdateFrontEnd(0, nullptr), 0);
    EXPECT_EQ(EventRing.count.load(), 0);
    EXPECT_EQ(eventsSeen, 0);
    EXPECT_EQ(framesRun, 0);
    EXPECT_EQ(GuiEffectsPlayed[2], 0) << "no click sound while no screen is up";
}

// Three events over three steps: only window 32 has a handler, so one event is seen; windows 33
// and 70 have none, and their events are still taken off the ring.
TEST_F(FrontLoopTest, EventsGoToTheirWindowsHandlerAndAreDroppedHandledOrNot) {
    GuiWindow handled, unhandled, high;
    handled.windowId = 32;
    unhandled.windowId = 33;  // WND_GUIEDIT: no handler
    high.windowId = 70;
    GuiEventHandlers[32] = seeEvent;
    ScreenFrames[32] = countFrame;
    framesRun = eventsSeen = 0;
    CurrentGuiWindowCode = 32;
    push(DM_BUTTONPRESSED, &unhandled);
    push(DM_PAINT, &high);
    push(DM_PAINT, &handled);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(UpdateFrontEnd(0, nullptr), 0);
    EXPECT_EQ(EventRing.count.load(), 0);
    EXPECT_EQ(eventsSeen, 1);
    EXPECT_EQ(framesRun, 3) << "the current screen's work runs every step";
    // Effect 2 was played once, for the press on window 33, although that window has no handler.
    EXPECT_EQ(GuiEffectsPlayed[2], 1) << "a button press sounds even without a handler";
}

int answerOne(GuiEvent*) { return 1; }

// Every handler answers 1, but only events on windows 17 and 22 make UpdateFrontEnd return 1;
// window 32's answer gives 0.
TEST_F(FrontLoopTest, OnlyTitleBarAndLoginResultsLeaveTheFrontEnd) {
    GuiWindow title, login, other;
    title.windowId = 17;
    login.windowId = 22;
    other.windowId = 32;
    GuiEventHandlers[17] = answerOne;
    GuiEventHandlers[22] = answerOne;
    GuiEventHandlers[32] = answerOne;
    CurrentGuiWindowCode = 32;
    push(DM_PAINT, &other);
    push(DM_PAINT, &title);
    push(DM_PAINT, &login);
    EXPECT_EQ(UpdateFrontEnd(0, nullptr), 0);
    EXPECT_EQ(UpdateFrontEnd(0, nullptr), 1);
    EXPECT_EQ(UpdateFrontEnd(0, nullptr), 1);
}

// The first tick sets the last tick to 1000. Adding 3 gives a frame of 3 ticks. Adding 5000 gives
// a frame capped at 100, and the last tick still moves to the current clock. Adding 101 is capped
// again.
TEST_F(FrontLoopTest, FrameTimeIsCappedAtHundredTicksAfterAPause) {
    FrontEndTick();
    fakeTicks += 3;
    FrontEndTick();
    EXPECT_EQ(FrontEndFrameTicks, 3u);
    fakeTicks += 5000;  // 100 s away
    FrontEndTick();
    EXPECT_EQ(FrontEndFrameTicks, 100u);
    EXPECT_EQ(FrontEndLastTick, fakeTicks);
    fakeTicks += 101;
    FrontEndTick();
    EXPECT_EQ(FrontEndFrameTicks, 100u);
}

// Each case gives a screen, the game mode and the expected title bar text. Screen 43's title
// depends on the mode, and screens 0, 14 and 59 all read "Training".
TEST_F(FrontLoopTest, TitlesByScreen) {
    struct Case {
        int screen;
        std::uint8_t mode;
        const char* title;
    } cases[] = {
        {2, 2, "AWACS"}, {20, 2, "ACMI"}, {43, GAME_MODE_CAMPAIGN, "Campaign Debrief"}, {43, 2, "Training Debrief"},
        {48, 2, "Custom Combat"}, {57, 2, "Custom Combat"}, {58, 2, "Multiplayer Custom Combat"},
        {14, 2, "Training"}, {0, 2, "Training"}, {59, 2, "Training"},
    };
    // Order matters: the main-menu check below relies on the text that the last case, screen 59,
    // leaves behind.
    for (const Case& c : cases) {
        GameMode = c.mode;
        SetCurrentScreen(c.screen);
        EXPECT_EQ(CurrentGuiWindowCode, c.screen);
        EXPECT_STREQ(TitleBarText, c.title) << "screen " << c.screen;
    }
    SetCurrentScreen(SCREEN_MAIN_MENU);
    EXPECT_EQ(CurrentGuiWindowCode, SCREEN_MAIN_MENU);
    EXPECT_STREQ(TitleBarText, "Training") << "the main menu hides the bar and leaves its text";
    // GameMode is set back so that later tests do not inherit the last mode.
    GameMode = 0;
}

// Calling QuitFrontEnd twice still leaves both the quit flag and the music stop request at 1. The
// music globals are cleared afterwards for later tests.
TEST_F(FrontLoopTest, QuitStopsTheMusicAndRequestsTheQuit) {
    CdMusicOn = 1;  // music on without a device: the stop only asks the song for its ending
    MusicPlayer.stopRequested = 0;
    QuitFrontEnd();
    QuitFrontEnd();
    EXPECT_EQ(FrontEndQuit.load(), 1);
    EXPECT_EQ(MusicPlayer.stopRequested.load(), 1);
    CdMusicOn = 0;
    MusicPlayer.stopRequested = 0;
}

// A close that comes while the front end sleeps between two steps ends the
// sleep (the game ends without waiting out the tick); the sleep after it is
// a whole one again.
TEST_F(FrontLoopTest, AQuitEndsTheIdleSleep) {
    // The fixture leaves FrontEndSleep at its default, which must be SleepUntilQuit for this test
    // to mean anything.
    ASSERT_EQ(FrontEndSleep, SleepUntilQuit);
    QuitFrontEnd();
    SleepUntilQuit(3600000);  // an hour: ends at once or the test times out
    EXPECT_EQ(FrontEndQuit.load(), 1);
    // The closer thread may quit before or after the second sleep starts; the sleep must end in
    // either order.
    std::thread closer([] { QuitFrontEnd(); });
    SleepUntilQuit(3600000);  // ends when the other thread's quit comes
    closer.join();
}

// ---- desktop size ----

int sizeRefusals = 0;
// alerts records each alert as "caption|text", sleeps records each requested sleep in
// milliseconds, and alertAnswer is the button that the fake alert returns.
std::vector<std::string> alerts;
std::vector<std::uint32_t> sleeps;
int alertAnswer = plat::IDOK;
// The desktop counts as 800x600 only once sizeRefusals has reached 0 or less, and each change
// request lowers it by one.
bool fakeSizeIs(int width, int height) { return width == 800 && height == 600 && sizeRefusals <= 0; }
int fakeChanger(int, int) { return --sizeRefusals, 0; }
void fakeSleep(std::uint32_t ms) { sleeps.push_back(ms); }
int fakeAlert(const char* text, const char* caption) {
    alerts.push_back(std::string(caption) + "|" + text);
    return alertAnswer;
}

// The test thread is the window thread: the size and alert requests run here.
class DesktopSizeTest : public GuiThreadTest {
protected:
    // The four hooks are saved before the fakes replace them; TearDown puts them back before the
    // base fixture's teardown.
    void SetUp() override {
        GuiThreadTest::SetUp();
        ResetFrontEndState();
        saved_ = {DesktopSizeIs, DesktopSizeChanger, FrontEndSleep, AlertBox};
        DesktopSizeIs = fakeSizeIs;
        DesktopSizeChanger = fakeChanger;
        FrontEndSleep = fakeSleep;
        AlertBox = fakeAlert;
        alerts.clear();
        sleeps.clear();
        alertAnswer = plat::IDOK;
    }
    void TearDown() override {
        DesktopSizeIs = saved_.is;
        DesktopSizeChanger = saved_.change;
        FrontEndSleep = saved_.sleep;
        AlertBox = saved_.alert;
        GuiThreadTest::TearDown();
    }
    struct {
        bool (*is)(int, int);
        int (*change)(int, int);
        void (*sleep)(std::uint32_t);
        int (*alert)(const char*, const char*);
    } saved_{};
};

// From 3 refusals, three changes bring the count to 0. The test expects two alerts and a 500 ms
// sleep for each of the three changes, and the size is granted after the third.
TEST_F(DesktopSizeTest, RefusedSizeAlertsAfterEachTryUntilGranted) {
    sizeRefusals = 3;  // the first two changes leave the desktop as it was
    RequireDesktopSize();
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[0], std::string("KBT Q71 Vardex|") + DESKTOP_SIZE_MESSAGE + "\nSelect OK to resume or CANCEL to exit");
    EXPECT_EQ(sleeps, (std::vector<std::uint32_t>{500, 500, 500}));
    sleeps.clear();
    // sizeRefusals is now 0, so the size check passes at once.
    RequireDesktopSize();
    EXPECT_TRUE(sleeps.empty()) << "a granted size asks nothing";
}

// With 100 refusals the size is never granted, so the Cancel answer to the first alert must end
// the run through the fatal path.
TEST_F(DesktopSizeTest, CancelEndsThroughTheFatalPathWithAnEmptyMessage) {
    sizeRefusals = 100;
    alertAnswer = plat::IDCANCEL;
    EXPECT_FATAL(RequireDesktopSize(), "");
    EXPECT_EQ(alerts.size(), 1u);
}

// The 2000-character text is cut so that the alert text, after the caption and '|' are stripped,
// is 511 characters and still ends with ALERT_SUFFIX.
TEST_F(DesktopSizeTest, AlertTextIsBoundedAndKeepsItsSuffix) {
    const std::string longText(2000, 'x');
    AlertOrExit("%s", longText.c_str());
    ASSERT_EQ(alerts.size(), 1u);
    const std::string text = alerts[0].substr(std::strlen("KBT Q71 Vardex|"));
    EXPECT_EQ(text.size(), 511u);
    EXPECT_EQ(text.substr(text.size() - std::strlen(ALERT_SUFFIX)), ALERT_SUFFIX);
    AlertOrExit(nullptr);
    EXPECT_EQ(alerts.size(), 1u) << "a null format does nothing";
}

// The alert's box is shown in the system's colours on a 256-colour desktop:
// the saved system palette and the static colours while it is up, the game's
// palette (no static colours) once it is answered.
unsigned useDuringAlert = 0;
plat::PaletteEntry entryDuringAlert{};
// Records the system palette use and entry 100 while the alert is up, so the test can compare them
// with the state after it is answered.
int recordPaletteAlert(const char*, const char*) {
    useDuringAlert = plat::GetSystemPaletteUse();
    plat::GetSystemPaletteEntries(100, 1, &entryDuringAlert);
    return plat::IDOK;
}

// The test sets up an 8-bit desktop whose saved system palette is all {1, 2, 3}, with entries 1 to
// 254 of the logical palette filled in and the system palette set to no static colours. The real
// system palette is saved first and restored at the end.
TEST_F(DesktopSizeTest, AlertShowsTheSystemPaletteAndTakesTheGamePaletteBack) {
    const WindowedDisplay savedWindowed = Windowed;
    plat::PaletteEntry savedSystem[256];
    ASSERT_EQ(plat::GetSystemPaletteEntries(0, 256, savedSystem), 256u);
    Windowed = WindowedDisplay{};
    Windowed.desktopAbove8 = false;
    Windowed.systemSaved = true;
    for (int i = 0; i < 256; ++i) Windowed.savedSystem[i] = plat::PaletteEntry{1, 2, 3, 0};
    for (int i = 1; i <= 254; ++i) Windowed.logical[i] = plat::PaletteEntry{200, 100, 50, 4};
    plat::SetSystemPaletteUse(plat::SYSPAL_NOSTATIC);
    AlertBox = recordPaletteAlert;
    AlertOrExit("%s", "x");
    EXPECT_EQ(useDuringAlert, plat::SYSPAL_STATIC) << "the box has the static colours";
    EXPECT_EQ(entryDuringAlert.red, 1) << "the box has the saved system palette";
    EXPECT_EQ(plat::GetSystemPaletteUse(), plat::SYSPAL_NOSTATIC) << "the game's palette is taken back";
    Windowed = savedWindowed;
    plat::SetSystemPaletteEntries(0, 256, savedSystem);
    plat::SetSystemPaletteUse(plat::SYSPAL_STATIC);
}

// ---- hot regions ----

TEST(Wint, LaterRegionWinsAnOverlapAndBordersHit) {
    // Region hits are tested in region coordinates, with the region placed at (10, 20); only two
    // slots are allocated, so a third add is refused.
    wintResetAll();
    BitmapRegion region;
    region.x = 10;
    region.y = 20;
    region.width = 100;
    region.height = 100;
    wintAllocForRegion(&region, 2);
    // The rectangles are inclusive corners, as the cases show: (60, 60) hits the second one and
    // (61, 60) hits neither. (45, 45) and (50, 50) lie in both and go to the later one, type 2.
    const std::int16_t first[4] = {0, 0, 50, 50};
    const std::int16_t second[4] = {40, 40, 60, 60};
    ASSERT_NE(wintAdd(1, first, nullptr, nullptr, &region), nullptr);
    ASSERT_NE(wintAdd(2, second, nullptr, nullptr, &region), nullptr);
    EXPECT_EQ(wintAdd(3, second, nullptr, nullptr, &region), nullptr) << "only two were given";
    GuiWindow window;
    struct Case {
        int x, y, type;  // region coordinates; type 0: none
    } cases[] = {{45, 45, 2}, {0, 0, 1}, {50, 50, 2}, {39, 39, 1}, {60, 60, 2}, {61, 60, 0}, {-1, 0, 0}};
    for (const Case& c : cases) {
        // The window's mouse position is in window coordinates, so the region offset is added; for
        // example, (45, 45) becomes (55, 65).
        window.mouseX = c.x + region.x;
        window.mouseY = c.y + region.y;
        Wint* hot = wintHitTest(&window, &region);
        EXPECT_EQ(hot ? hot->type : 0, c.type) << c.x << "," << c.y;
    }
    // Resetting the region's list leaves it empty, and the global reset afterwards keeps later
    // tests from seeing these regions.
    wintResetList(&region);
    EXPECT_EQ(wintCount(&region), 0);
    wintResetAll();
}

}  // namespace
