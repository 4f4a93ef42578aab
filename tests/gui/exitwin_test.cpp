// The mission exit window built from the data tree's window descriptions: the
// title of each kind, cancel only where the player may go back, the pause it
// holds and gives back, one window at a time, confirm ending the command, its
// picture (the overlap of a picture of another size) and its faults.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/datapath.h"
#include "core/dosfile.h"
#include "gui/bitmaps.h"
#include "gui/exitwin.h"
#include "gui/feconfig.h"
#include "gui/frontloop.h"
#include "gui/guievent.h"
#include "gui/winfo.h"
#include "guifixture.h"
#include "hwacl/display.h"
#include "planner/awacs.h"
#include "sim/gamestate.h"
#include "tests/support/fatal_throw.h"
#include "tests/support/golden.h"
#include "tests/support/workdir.h"

namespace {

class ExitWindowTest : public GuiThreadTest {
protected:
    void SetUp() override {
        GuiThreadTest::SetUp();
        setenv("KBT", Q71_BINARY_DIR, 1);
        resetBaseDir();
        char configPath[FindDataFileMax];
        std::snprintf(configPath, sizeof configPath, "%s", FindDataFile("q71gui.vdx"));
        ResetFrontEndConfig();
        ReadFrontEndConfig(configPath);
        LoadWindowDescriptions(FrontEndConfig.windowsDesc, nullptr);
        ResetExitWindow();
        PauseRequest = 0;
        LevelEnd = 0;
    }
    void TearDown() override {
        ResetExitWindow();
        ResetFrontEndConfig();
        GuiEventHandlers[EXIT_WINDOW_ID] = nullptr;
        GameWindow = 0;
        PauseRequest = 0;
        LevelEnd = 0;
        unsetenv("KBT");
        resetBaseDir();
        GuiThreadTest::TearDown();
    }
    int press(std::int32_t gadget) {
        GuiEvent event;
        event.kind = DM_BUTTONPRESSED;
        event.b = gadget;
        event.window = &ExitWindow;
        return ExitAwacEvent(&event);
    }
    bool shown() { return plat::IsWindowVisible(handleOf(ExitWindow)); }
    // Whether a shown control covers the middle of cancel (at (140, 210),
    // 96 x 24, in the window's description).
    bool cancelShown() {
        const plat::Hwnd window = handleOf(ExitWindow);
        const plat::Hwnd child = plat::ChildWindowFromPointEx(window, plat::Point{188, 222}, plat::CWP_SKIPINVISIBLE);
        return child != 0 && child != window;
    }
};

TEST_F(ExitWindowTest, EachKindHasItsTitleAndOnlyAFailureLacksCancel) {
    CreateExitWindow();
    struct Case {
        int kind;
        const char* title;
        bool cancel;
    };
    for (const Case c : {Case{MISSION_EXIT_SUCCESS, "MISSION SUCCESS", true},
                         Case{MISSION_EXIT_FAILED, "MISSION FAILED", false},
                         Case{MISSION_EXIT_WAR_ROOM, "Exit to War Room", true}, Case{MISSION_EXIT_END, "End Mission", true},
                         Case{7, "End Mission", true}}) {
        ShowMissionExitScreen(c.kind);
        plat::pumpUntilIdle();
        EXPECT_TRUE(shown()) << c.title;
        EXPECT_STREQ(MissionExitTitle(ExitWindowKind), c.title);
        EXPECT_EQ(cancelShown(), c.cancel) << c.title;
        press(EXIT_CANCEL);  // cancel's event closes even where the button is hidden
        EXPECT_FALSE(shown());
        EXPECT_EQ(ExitWindowShown, 0);
    }
}

TEST_F(ExitWindowTest, ASecondRequestWhileUpChangesNothing) {
    CreateExitWindow();
    ShowMissionExitScreen(MISSION_EXIT_WAR_ROOM);
    ShowMissionExitScreen(MISSION_EXIT_FAILED);
    plat::pumpUntilIdle();
    EXPECT_EQ(ExitWindowKind, MISSION_EXIT_WAR_ROOM);
    EXPECT_TRUE(cancelShown());
}

// A flight that ends with the window still up (neither confirm nor cancel
// pressed) closes it: the next mission's request shows the window again.
TEST_F(ExitWindowTest, AMissionEndingUnderTheWindowClosesItForTheNext) {
    CreateExitWindow();
    ShowMissionExitScreen(MISSION_EXIT_WAR_ROOM);
    EndMissionExitWindow();
    plat::pumpUntilIdle();
    EXPECT_EQ(ExitWindowShown, 0);
    EXPECT_FALSE(shown());
    ShowMissionExitScreen(MISSION_EXIT_FAILED);
    plat::pumpUntilIdle();
    EXPECT_EQ(ExitWindowKind, MISSION_EXIT_FAILED);
    EXPECT_TRUE(shown());
    EXPECT_FALSE(cancelShown());
    EndMissionExitWindow();
    EndMissionExitWindow();  // nothing up: nothing to close
    EXPECT_EQ(ExitWindowShown, 0);
}

TEST_F(ExitWindowTest, TheWindowPausesAndCancelGivesBackThePauseItFound) {
    CreateExitWindow();
    // The game window takes no input while the window asks.
    GameWindow = plat::CreateWindow("STATIC", "game", plat::WS_POPUP, 0, 0, 10, 10, 0, 0);
    for (std::uint8_t before : {std::uint8_t{0}, std::uint8_t{1}}) {
        PauseRequest = before;
        ShowMissionExitScreen(MISSION_EXIT_END);
        EXPECT_EQ(PauseRequest, 1);
        EXPECT_FALSE(plat::IsWindowEnabled(GameWindow));
        EXPECT_EQ(press(EXIT_CANCEL), 1);
        EXPECT_EQ(PauseRequest, before) << "paused before: " << int(before);
        EXPECT_TRUE(plat::IsWindowEnabled(GameWindow));
        EXPECT_EQ(LevelEnd, 0) << "cancel goes on with the flight";
    }
}

TEST_F(ExitWindowTest, ConfirmClosesTheWindowAndEndsTheCommand) {
    CreateExitWindow();
    ShowMissionExitScreen(MISSION_EXIT_SUCCESS);
    EXPECT_EQ(press(EXIT_CONFIRM), 1);
    EXPECT_FALSE(shown());
    EXPECT_EQ(ExitWindowShown, 0);
    EXPECT_EQ(LevelEnd, 1);
    // Closed, the window can be asked for again.
    ShowMissionExitScreen(MISSION_EXIT_FAILED);
    EXPECT_EQ(ExitWindowKind, MISSION_EXIT_FAILED);
    EXPECT_EQ(press(4711), 0);
    EXPECT_EQ(ExitWindowShown, 1) << "another gadget's press answers nothing";
}

TEST_F(ExitWindowTest, APictureOfAnotherSizeFillsTheOverlapAndTheRestIsCleared) {
    const std::filesystem::path base = testWorkDir("exitwin");
    std::filesystem::create_directories(base / "cgdat");
    // 300 x 50: wider than the region, shorter than it.
    writePcx((base / "cgdat" / "leave.pcx").string(), 300, 50, [](int x, int) { return 1 + x % 200; },
             [](int i) { return static_cast<std::uint32_t>(i * 4) << 8; });
    setenv("KBT", base.c_str(), 1);
    resetBaseDir();
    CreateExitWindow();
    const BitmapRegion& r = ExitImageRegion;
    ASSERT_GT(r.width, 0);
    ASSERT_GT(r.height, 50);
    EXPECT_EQ(r.pixels[0], 1);
    EXPECT_EQ(r.pixels[r.width - 1], 1 + (r.width - 1) % 200);
    EXPECT_EQ(r.pixels[49 * r.width + 10], 11);
    for (int y = 50; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) ASSERT_EQ(r.pixels[y * r.width + x], 0) << x << "," << y;
}

TEST_F(ExitWindowTest, AMissingPictureAndAnUnknownGadgetAreFatal) {
    const std::filesystem::path base = testWorkDir("exitwin-empty");
    setenv("KBT", base.c_str(), 1);
    resetBaseDir();
    char path[DataPathMax];
    MakeBasePath(path, EXIT_PICTURE);
    EXPECT_FATAL(CreateExitWindow(), std::string("Failed to find ") + path);
    EXPECT_FATAL(ExitAwacGetGagetId("quit"), "Cannot find Gadget quit in exitawac xlate table");
    EXPECT_EQ(ExitAwacGetGagetId("ea_title"), EXIT_TITLE);
}

TEST_F(ExitWindowTest, TheWindowMatchesItsPicture) {
    CreateExitWindow();
    ShowMissionExitScreen(MISSION_EXIT_FAILED);
    plat::pumpUntilIdle();
    const std::vector<std::uint32_t> desktop = plat::desktopPixels();
    EXPECT_TRUE(matchesGolden("tests/gui/golden/exit_window.png", desktop.data(), plat::DESKTOP_WIDTH,
                              plat::DESKTOP_HEIGHT));
}

}  // namespace
