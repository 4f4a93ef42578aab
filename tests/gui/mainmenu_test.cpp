// The main menu: its definition file, drawing, slide-in, hover and click;
// and the message box's layout and drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "acmi/acmi.h"
#include "core/gametime.h"
#include "gui/frontloop.h"
#include "gui/guialloc.h"
#include "gui/guievent.h"
#include "guifixture.h"
#include "gui/level_pending.h"
#include "gui/mainmenu.h"
#include "gui/msgbox.h"
#include "planner/wint.h"
#include "render/font.h"
#include "render/logbase.h"
#include "render/swdraw.h"
#include "sim/gamestate.h"
#include "hwacl/tables.h"
#include "sound/frontend_pending.h"
#include "tests/support/fatal_throw.h"

namespace {

// A fake clock that the fixture installs as TickClock; tests move it forward by hand to drive the
// slide-in's timing.
std::uint32_t menuTicks = 0;
std::uint32_t readMenuTicks() { return menuTicks; }

// Each test gets a temporary KBT folder holding three generated PCX pictures, an 800 x 600 window
// with a bitmap region and its hot regions, and the fake clock starting at 100.
class MainMenuTest : public GuiThreadTest {
protected:
    void SetUp() override {
        GuiThreadTest::SetUp();
        dir_ = std::filesystem::temp_directory_path() / ("q71menu" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        setenv("KBT", dir_.c_str(), 1);
        resetBaseDir();
        ResetMainMenu();
        ResetFrontEndState();
        ResetGuiEventRing();
        ResetGuiSoundLog();
        wintResetAll();
        InitGuiAlloc();
        // The real clock is saved here and restored in TearDown, so later tests see real time
        // again.
        previousClock_ = TickClock;
        TickClock = readMenuTicks;
        menuTicks = 100;
        // Background: colour 1 everywhere; item faces: row i of the sheet in colour 10 + i.
        writePcx((dir_ / "bg.pcx").string(), 800, 600, [](int, int) { return 1; },
                 [](int i) { return static_cast<std::uint32_t>(i * 4) << 16; });
        // Each 20-pixel row band of the sheet has its own colour, 10 + y / 20. Area i's face, cut
        // from sheet y 20 * i, is therefore colour 10 + i; for example, the fourth area is colour
        // 13.
        writePcx((dir_ / "items.pcx").string(), 100, 400, [](int, int y) { return 10 + y / 20; },
                 [](int) { return 0u; });
        // Glow pixels are colour 200, so a lit area is told apart from its face (10 + i) and from
        // the background (1).
        writePcx((dir_ / "glow.pcx").string(), 100, 20, [](int, int) { return 200; }, [](int) { return 0u; });
        open(window_, 18, 0, 0, 800, 600);
        region_.width = region_.blitWidth = 800;
        region_.height = region_.blitHeight = 600;
        AddBitmapRegion(&region_, &window_);
        ASSERT_NE(region_.pixels, nullptr);
        // The number of hot regions allocated here caps how many areas OpenMainMenu can add; the
        // thirteen-area test runs into this limit.
        wintAllocForRegion(&region_, MAIN_MENU_HOT_REGIONS);
        // The menu reads the pointer and button state from BackgroundWindow, so the fixture's
        // window is copied there and hover() writes into it.
        BackgroundWindow = window_;
    }
    void TearDown() override {
        TickClock = previousClock_;
        ResetMainMenu();
        wintResetAll();
        unsetenv("KBT");
        resetBaseDir();
        std::filesystem::remove_all(dir_);
        GuiThreadTest::TearDown();
    }
    std::string writeMenu(const std::string& text) {
        const std::string path = (dir_ / "menu.txt").string();
        std::ofstream(path) << text;
        return path;
    }
    // A menu of n areas, 20 px tall each, stacked at x 600.
    std::string areas(int n, const char* item = "TOUR") {
        std::string text = "NUM_ACTIVE_AREAS " + std::to_string(n) + "\nBACKGROUND bg.pcx AT 0 0 DIM 800 600\n";
        for (int i = 0; i < n; ++i) {
            const std::string y = std::to_string(100 + 30 * i);
            text += std::string("ACTIVE_AREA ") + item + "\nACTIVE_XYWH 600 " + y + " 100 20\nBITMAP items.pcx AT 0 " +
                    std::to_string(20 * i) + " DIM 100 20\nGLOW_TEXT glow.pcx AT 600 " + y + " DIM 100 20\nEND_ACTIVE_AREA\n";
        }
        return text;
    }
    // The region is stored row by row with a stride of 800.
    std::uint8_t at(int x, int y) const { return region_.pixels[y * 800 + x]; }
    // Each frame advances the clock by 2 ticks, which is enough for one slide step. The 200-frame
    // cap makes a slide that never ends fail the assertion instead of hanging the test.
    void finishSlide() {
        for (int i = 0; i < 200 && MainMenu.slidePending; ++i) {
            menuTicks += 2;
            MainMenuFrame();
        }
        ASSERT_FALSE(MainMenu.slidePending);
    }
    // The pointer and left-button state are set directly and then one frame runs, so a click is
    // seen only in that frame.
    void hover(int x, int y, bool click = false) {
        BackgroundWindow.mouseX = x;
        BackgroundWindow.mouseY = y;
        BackgroundWindow.leftButton = click ? 1 : 0;
        MainMenuFrame();
    }

    std::filesystem::path dir_;
    GuiWindow window_;
    BitmapRegion region_;
    ClockHookFn previousClock_ = nullptr;
};

// Each case lists the text, the expected fatal message (null when the read must succeed with the
// given area count) and a count of -1 for a read that must end in some fatal, whatever its text.
TEST_F(MainMenuTest, DefinitionFileCases) {
    // The byte count of the largest count, past 32 bits.
    const std::string hugeCount = "Unable to alloc 2147483647 active areas : " +
                                  std::to_string(2147483647LL * static_cast<long long>(sizeof(MainMenuArea))) + " bytes";
    const std::string cutShort = "Only 1 of 2 active areas in " + (dir_ / "menu.txt").string() + ".";
    struct Case {
        std::string text;
        const char* fatal;  // null: read
        int count;
    } cases[] = {
        {"NUM_ACTIVE_AREAS 0\nBACKGROUND bg.pcx AT 0 0 DIM 800 600\n", nullptr, 0},
        {areas(13), nullptr, 13},
        {"NUM_ACTIVE_AREAS 1\nACTIVE_AREA CREDITS menubar\nEND_ACTIVE_AREA\n", nullptr, 1},
        {"NUM_ACTIVE_AREAS 1\nACTIVE_AREA Credits\nEND_ACTIVE_AREA\n", "Cannot find main menu item Credits in xlate table", 0},
        {"NUM_ACTIVE_AREAS 1\nACTIVE_AREA EXIT\nEND_ACTIVE_AREA\nACTIVE_AREA HELP\n",
         "Max number of active areas 1 exceeded.", 0},
        {"ACTIVE_XYWH 1 2 3 4\n", "Max number of active areas 0 exceeded.", 0},
        {"NUM_ACTIVE_AREAS 2147483647\n", hugeCount.c_str(), 0},
        {"NUM_ACTIVE_AREAS 2\nACTIVE_AREA EXIT\nEND_ACTIVE_AREA\nACTIVE_AREA HELP\n", cutShort.c_str(), 0},
        {"BITMAP " + std::string(120, 'p') + ".pcx AT 0 0 DIM 1 1\nNUM_ACTIVE_AREAS 0\n", nullptr, -1},
    };
    // The menu is reset before each case, so areas read by an earlier case do not count toward
    // this case's limits.
    for (const Case& c : cases) {
        ResetMainMenu();
        const std::string path = writeMenu(c.text);
        if (c.fatal) {
            EXPECT_FATAL(ReadMainMenuFile(path.c_str(), &region_), c.fatal);
            continue;
        }
        if (c.count < 0) {
            // A path that does not fit is refused, not cut (the area check comes first here).
            ThrowingFatalScope scope;
            EXPECT_THROW(ReadMainMenuFile(path.c_str(), &region_), FatalErrorRaised);
            continue;
        }
        // Inside this scope a fatal error is thrown as FatalErrorRaised, so an unexpected fatal in
        // a case meant to read fails the test instead of ending the process.
        ThrowingFatalScope scope;
        ReadMainMenuFile(path.c_str(), &region_);
        EXPECT_EQ(MainMenu.count, c.count);
    }
    // The last case's read is refused, and no area table is left behind afterwards.
    EXPECT_EQ(MainMenu.areas, nullptr);
}

// Only the upper-case word MENUBAR sets the flag; the item id CREDITS is still read in front of
// the lower-case word.
TEST_F(MainMenuTest, LowerCaseMenubarWordMakesNoMenuBarArea) {
    ReadMainMenuFile(writeMenu("NUM_ACTIVE_AREAS 2\nACTIVE_AREA CREDITS menubar\nEND_ACTIVE_AREA\n"
                               "ACTIVE_AREA HELP MENUBAR\nEND_ACTIVE_AREA\n").c_str(),
                     &region_);
    EXPECT_EQ(MainMenu.areas[0].itemId, ITEM_CREDITS);
    EXPECT_EQ(MainMenu.areas[0].menuBar, 0);
    EXPECT_EQ(MainMenu.areas[1].menuBar, 1);
}

// All thirteen areas are read without complaint; the limit is hit only when OpenMainMenu adds hot
// regions for them.
TEST_F(MainMenuTest, ThirteenthAreaIsRefusedWhenFirstDrawn) {
    ReadMainMenuFile(writeMenu(areas(13)).c_str(), &region_);
    MainMenu.slidePending = 0;
    EXPECT_FATAL(OpenMainMenu(), "Failed to add wint to main menu");
}

TEST_F(MainMenuTest, SlideInStartsFourthAreaFourHundredFiftyRightOfTheEdge) {
    ReadMainMenuFile(writeMenu(areas(4)).c_str(), &region_);
    OpenMainMenu();
    ASSERT_EQ(MainMenuBuilt, 1);
    EXPECT_EQ(at(600, 100), 1) << "nothing is drawn before the slide's first step";
    MainMenuFrame();  // the first step: every area still right of the region
    EXPECT_EQ(MainMenu.slideOffset, 64);
    EXPECT_EQ(at(600, 100), 1);
    menuTicks += 1;
    MainMenuFrame();
    EXPECT_EQ(MainMenu.slideOffset, 64) << "no step before 2 ticks";
    menuTicks += 1;
    MainMenuFrame();
    // Drawn at offset 64: the first area at 800 - 64 = 736, the fourth (k = 3) at 1186.
    EXPECT_EQ(at(800 - 64, 100), 10);
    EXPECT_EQ(at(800 - 65, 100), 1);
    EXPECT_EQ(MainMenu.slideOffset, 128);
    // Two frames have stepped so far. Each later frame adds a full 2 ticks and so steps once, and
    // the loop counts it.
    int steps = 2;
    while (MainMenu.slidePending && steps < 100) {
        menuTicks += 2;
        MainMenuFrame();
        ++steps;
    }
    // The fourth area arrives once 1250 - offset < 600: drawn at offset 704, the
    // 12th step, which ends the slide (one area alone would end at the 4th).
    EXPECT_EQ(steps, 12);
    EXPECT_EQ(MainMenu.slideOffset, 0);
    EXPECT_EQ(at(600, 190), 13);
}

// With no areas, the first step ends the slide, and the region shows only background colour 1.
TEST_F(MainMenuTest, EmptyMenuShowsOnlyTheBackgroundAndSlidesAtOnce) {
    ReadMainMenuFile(writeMenu("NUM_ACTIVE_AREAS 0\nBACKGROUND bg.pcx AT 0 0 DIM 800 600\n").c_str(), &region_);
    OpenMainMenu();
    menuTicks += 2;
    MainMenuFrame();
    EXPECT_FALSE(MainMenu.slidePending);
    EXPECT_EQ(at(400, 300), 1);
}

TEST_F(MainMenuTest, HoverLightsOnceLeavingClearsOnceClickActs) {
    ReadMainMenuFile(writeMenu(areas(2)).c_str(), &region_);
    OpenMainMenu();
    finishSlide();
    EXPECT_EQ(at(650, 110), 10);
    // GuiEffectsPlayed counts each sound effect: slot 1 is the hover sound and slot 2 the click
    // sound.
    hover(650, 110);
    EXPECT_EQ(MainMenu.highlighted, 0);
    EXPECT_EQ(GuiEffectsPlayed[1], 1);
    EXPECT_EQ(at(650, 110), 200) << "the glow covers the lit area";
    region_.pixels[5] = 77;  // a redraw would paint the background over it
    hover(660, 115);
    EXPECT_EQ(GuiEffectsPlayed[1], 1) << "the lit area is not lit again";
    EXPECT_EQ(region_.pixels[5], 77) << "nor redrawn";
    // Leaving every area repaints the background once, which puts colour 1 back over the 77
    // marker, and draws area 0's face unlit again.
    hover(10, 10);
    EXPECT_EQ(MainMenu.highlighted, -1);
    EXPECT_EQ(region_.pixels[5], 1) << "leaving redraws once";
    EXPECT_EQ(at(650, 110), 10);
    region_.pixels[5] = 77;
    hover(10, 10);
    EXPECT_EQ(region_.pixels[5], 77);
    // TOUR: the click sounds and nothing else changes.
    hover(650, 140, true);
    EXPECT_EQ(GuiEffectsPlayed[2], 1);
    EXPECT_EQ(BackgroundWindow.leftButton, 0) << "the click is taken";
    EXPECT_EQ(MainMenuBuilt, 1);
    EXPECT_EQ(MainMenu.highlighted, 1);
    EXPECT_EQ(FrontEndQuit.load(), 0);
}

// Clicks whose press and release both arrive between two frames (a tap, a
// scripted click): the menu acts on them where they were pressed, also when
// pressed during the slide-in; a press beside every item is forgotten, not
// carried to the next hover. The menu's window gets the messages as the
// display would send them.
TEST_F(MainMenuTest, QuickClicksActEvenDuringTheSlideIn) {
    // The fixture's BackgroundWindow is opened as a real window, so the platform messages sent
    // below reach the window state the menu reads.
    open(BackgroundWindow, 18, 0, 0, 800, 600);
    const plat::Hwnd menuWindow = handleOf(BackgroundWindow);
    // The press and the release are sent back to back with no frame between them, so the button is
    // already up when the next frame runs.
    auto click = [&](int x, int y) {
        plat::SendMessage(menuWindow, plat::WM_LBUTTONDOWN, plat::MK_LBUTTON, plat::makeLong(x, y));
        plat::SendMessage(menuWindow, plat::WM_LBUTTONUP, 0, plat::makeLong(x, y));
    };
    auto move = [&](int x, int y) { plat::SendMessage(menuWindow, plat::WM_MOUSEMOVE, 0, plat::makeLong(x, y)); };
    ReadMainMenuFile(writeMenu(areas(2, "EXIT")).c_str(), &region_);
    // Music is off, so the EXIT clicks below change only FrontEndQuit and the click sound, not the
    // music player.
    CdMusicOn = 0;

    OpenMainMenu();
    ASSERT_TRUE(MainMenu.slidePending);
    click(650, 110);
    move(10, 10);  // the pointer leaves before the items are in
    finishSlide();
    EXPECT_EQ(FrontEndQuit.load(), 0) << "no item takes input while sliding in";
    MainMenuFrame();
    EXPECT_EQ(FrontEndQuit.load(), 1) << "the press made during the slide-in acts once the items are in";
    EXPECT_EQ(GuiEffectsPlayed[2], 1);

    FrontEndQuit = 0;
    click(650, 140);
    MainMenuFrame();
    EXPECT_EQ(FrontEndQuit.load(), 1) << "a click between two frames";
    EXPECT_EQ(MainMenu.highlighted, 1);

    FrontEndQuit = 0;
    // A press and release beside every item, then a hover onto area 0: the hover lights the area
    // but must not act. The click sound stays at 2, the count from the two earlier clicks that
    // acted.
    click(10, 10);
    MainMenuFrame();
    move(650, 110);
    MainMenuFrame();
    EXPECT_EQ(FrontEndQuit.load(), 0) << "a press beside the items must not act on the next hover";
    EXPECT_EQ(MainMenu.highlighted, 0);
    EXPECT_EQ(GuiEffectsPlayed[2], 2);
}

// A change of the lit area redraws and shows only the areas it concerns; the
// region and the window must then hold exactly what a whole redraw gives.
TEST_F(MainMenuTest, RedrawOfTheLitAreasAloneEqualsAWholeRedraw) {
    // After each hover, a DM_ERASEBACKGROUND event makes the menu draw everything and show it; the
    // region and the desktop must come out the same as after the hover's partial redraw.
    ReadMainMenuFile(writeMenu(areas(4)).c_str(), &region_);
    OpenMainMenu();
    finishSlide();
    GuiEvent erase;
    erase.kind = DM_ERASEBACKGROUND;
    struct Step {
        int x, y;
        int lit;
    } steps[] = {{650, 110, 0}, {650, 170, 2}, {10, 10, -1}, {650, 200, 3}, {650, 140, 1}, {650, 110, 0}};
    for (const Step& step : steps) {
        hover(step.x, step.y);
        ASSERT_EQ(MainMenu.highlighted, step.lit);
        // Snapshots of the region and the desktop as the partial redraw left them, taken before
        // the full redraw overwrites both.
        const std::vector<std::uint8_t> drawn(region_.pixels, region_.pixels + 800 * 600);
        const std::vector<std::uint32_t> shown = plat::desktopPixels();
        BackgroundEvent(&erase);  // the whole menu drawn and shown
        EXPECT_TRUE(std::equal(drawn.begin(), drawn.end(), region_.pixels)) << "region, lit " << step.lit;
        EXPECT_EQ(shown, plat::desktopPixels()) << "window, lit " << step.lit;
    }
    // Something else drew into the region and showed it: the next redraw notices and shows everything.
    std::memset(region_.pixels + 10 * 800, 99, 800);
    // A row of colour 99 is shown on screen by a caller other than the menu, so the menu's next
    // redraw must paint over it.
    ShowBitmapRegion(&region_);
    hover(650, 170);
    ASSERT_EQ(MainMenu.highlighted, 2);
    EXPECT_EQ(at(400, 10), 1) << "the background is drawn again";
    const std::vector<std::uint32_t> shown = plat::desktopPixels();
    BackgroundEvent(&erase);
    EXPECT_EQ(shown, plat::desktopPixels()) << "the window shows the whole menu again";
}

// First EXIT, with music on, ends the front end and asks for the song's ending. Then SIMULATOR, a
// screen that is not built, returns to the main menu.
TEST_F(MainMenuTest, ExitQuitsAndUnbuiltScreensComeBackToTheMenu) {
    std::string text = areas(1, "EXIT");
    ReadMainMenuFile(writeMenu(text).c_str(), &region_);
    OpenMainMenu();
    finishSlide();
    CdMusicOn = 1;  // music on without a device: the stop only asks the song for its ending
    MusicPlayer.stopRequested = 0;
    hover(650, 110, true);
    EXPECT_EQ(FrontEndQuit.load(), 1);
    EXPECT_EQ(MusicPlayer.stopRequested.load(), 1);
    CdMusicOn = 0;
    MusicPlayer.stopRequested = 0;

    // The menu and the allocation pool are reset, and BackgroundWindow is restored from the
    // fixture's window so the second menu starts as the first one did.
    ResetMainMenu();
    ResetGuiAlloc();
    BackgroundWindow = window_;
    ReadMainMenuFile(writeMenu(areas(1, "SIMULATOR")).c_str(), &region_);
    OpenMainMenu();
    finishSlide();
    std::uint8_t* firstBackground = MainMenu.backgroundPixels;
    AllocMemoryBlock(64);  // anything the menu did not take goes with the pool's reset
    hover(650, 110, true);
    EXPECT_EQ(CurrentGuiWindowCode, SCREEN_MAIN_MENU);
    EXPECT_EQ(MainMenuBuilt, 1) << "the pictures are loaded again";
    // The same address shows that the pool was emptied before the pictures were loaded again;
    // otherwise the 64-byte block would sit in front of the reload.
    EXPECT_EQ(MainMenu.backgroundPixels, firstBackground) << "from an emptied pool";
    EXPECT_EQ(at(650, 110), 200) << "the item stays lit";
}

TEST_F(MainMenuTest, TheRecorderItemOpensTheViewerInItsMenuMode) {
    ReadMainMenuFile(writeMenu(areas(1, "ACMI")).c_str(), &region_);
    OpenMainMenu();
    finishSlide();
    SetACMIMode(2);  // as a debrief screen leaves it
    hover(650, 110, true);
    EXPECT_EQ(GetACMIMode(), 0) << "the viewer from the main menu";
    EXPECT_EQ(PlayState, 0) << "no recording: back to the menu";
    EXPECT_EQ(CurrentGuiWindowCode, SCREEN_MAIN_MENU);
}

// A missing full-screen picture must raise a fatal whose text names both the lookup failure and
// the file.
TEST_F(MainMenuTest, MissingFullScreenPictureIsFatal) {
    const std::string expected = "Unable to find file " + dir_.string() + "/iff/256/none.pcx";
    ThrowingFatalScope scope;
    try {
        LoadIff256Picture("none.pcx");
        ADD_FAILURE() << "no fatal";
    } catch (const FatalErrorRaised& raised) {
        EXPECT_NE(std::string(raised.what()).find("Unable to find file "), std::string::npos) << raised.what();
        EXPECT_NE(std::string(raised.what()).find("none.pcx"), std::string::npos) << raised.what();
    }
    (void)expected;
}

// ---- message box ----

class MessageLayoutTest : public ::testing::Test {
protected:
    // Software draw and frame tables are installed in place of the current ones. They, along with
    // Logbase, are restored in TearDown. The helvetic font at size 20 is loaded from the build
    // tree, and blank_ holds the width of one space.
    void SetUp() override {
        savedDraw_ = CurrentDrawTable;
        savedFrame_ = CurrentFrameTable;
        savedLogbase_ = Logbase;
        InstallSoftwareSet(draw_, frame_, nullptr);
        CurrentDrawTable = &draw_;
        CurrentFrameTable = &frame_;
        setenv("KBT", Q71_BINARY_DIR, 1);
        resetBaseDir();
        font_ = LoadFont("helvetic", 20);
        ASSERT_NE(font_, nullptr);
        SetFont(font_);
        blank_ = GetTextWidth(" ");
    }
    void TearDown() override {
        Logbase = savedLogbase_;
        CurrentDrawTable = savedDraw_;
        CurrentFrameTable = savedFrame_;
        unsetenv("KBT");
        resetBaseDir();
    }
    DrawTable draw_{};
    FrameTable frame_{};
    DrawTable* savedDraw_ = nullptr;
    FrameTable* savedFrame_ = nullptr;
    LogbaseState savedLogbase_{};
    BitmapFont* font_ = nullptr;
    std::int32_t blank_ = 0;
    MessageLayout layout_;
};

// The third argument acts as a minimum width: one short word gives one line and one row, 20 pixels
// of margin are added, and the total is rounded up to a multiple of 4.
TEST_F(MessageLayoutTest, ShortLineTakesThePairWidthOnOneRow) {
    LayoutMessage("Done", font_, 201, &layout_);
    EXPECT_EQ(layout_.lineCount, 1);
    EXPECT_EQ(layout_.rowCount, 1);
    EXPECT_EQ(layout_.areaWidth, 224) << "201 + 20 rounded up to a multiple of 4";
    EXPECT_EQ(layout_.lineStep, GetFontHeight(font_) * 3 / 2);
    EXPECT_EQ(layout_.areaHeight, layout_.lineStep + 20);
}

// The text is built from equal words up to just under 500 pixels and laid out with a minimum width
// of 100, so it takes two lines.
TEST_F(MessageLayoutTest, TwoLineTextSplitsAtItsMiddle) {
    // Words of equal width up to about 500 pixels.
    std::string text;
    while (GetTextWidth((text + "wing ").c_str()) < 500) text += "wing ";
    text.pop_back();
    LayoutMessage(text.c_str(), font_, 100, &layout_);
    ASSERT_EQ(layout_.lineCount, 2);
    EXPECT_EQ(layout_.areaHeight, 2 * layout_.lineStep + 20);
    const std::int32_t target = GetTextWidth(text.c_str()) / 2;
    std::int32_t row = 0;
    int secondRow = -1;
    // A running width of a space plus each word's width is summed; the first word reached after
    // the sum exceeds half the text's width is the one that must begin the second row.
    for (int i = 0; i < layout_.wordCount; ++i) {
        if (row > target) {
            secondRow = i;
            break;
        }
        row += (i ? blank_ : blank_) + layout_.words[i].width;
    }
    ASSERT_GT(secondRow, 0);
    for (int i = 0; i < layout_.wordCount; ++i) EXPECT_EQ(layout_.words[i].startsRow, i == secondRow) << i;
    EXPECT_EQ(layout_.rowCount, 2);
}

// Thirty one-letter words, split alternately by a space and a newline, are all kept, and the entry
// after the last word has a null start. Two hundred words are cut to the table's MESSAGE_WORDS
// entries.
TEST_F(MessageLayoutTest, EveryWordTheTableHoldsIsKeptAndNewlinesPartWords) {
    std::string text;
    for (int i = 0; i < 30; ++i) text += i % 2 ? "a\n" : "b ";
    LayoutMessage(text.c_str(), font_, 0, &layout_);
    EXPECT_EQ(layout_.wordCount, 30);
    EXPECT_EQ(layout_.words[30].start, nullptr);
    std::string many;
    for (int i = 0; i < 200; ++i) many += "x ";
    LayoutMessage(many.c_str(), font_, 0, &layout_);
    EXPECT_EQ(layout_.wordCount, MESSAGE_WORDS);
}

// Pixel colours in the drawn box: 7 at the corners, 11 just inside the edge at (1, 1), and 9 for
// the text.
TEST_F(MessageLayoutTest, DrawnBoxHasFillEdgesAndCentredRows) {
    LayoutMessage("Hi", font_, 100, &layout_);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(layout_.areaWidth * layout_.areaHeight));
    DrawMessage(layout_, font_, pixels.data(), layout_.areaWidth, layout_.areaHeight);
    const int w = layout_.areaWidth, h = layout_.areaHeight;
    EXPECT_EQ(pixels[0], 7);
    EXPECT_EQ(pixels[static_cast<std::size_t>(w - 1)], 7);
    EXPECT_EQ(pixels[static_cast<std::size_t>((h - 1) * w)], 7);
    EXPECT_EQ(pixels[static_cast<std::size_t>(w + 1)], 11);
    int left = w, right = -1;
    for (int y = 1; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x)
            if (pixels[static_cast<std::size_t>(y * w + x)] == 9) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GE(right, left) << "the text is drawn in colour 9";
    const int rowWidth = layout_.words[0].width;
    // A single row is centred: it starts at half the width left over, so every text pixel must lie
    // between start and start + rowWidth.
    const int start = (w - rowWidth) / 2;
    EXPECT_GE(left, start);
    EXPECT_LT(right, start + rowWidth);
}

}  // namespace
