// The credits screen built from the data tree's window descriptions: the logo
// fades in over 64 ticks and out over 64, the text then scrolls one pixel a
// tick until 15 x lines + 75, one black tick comes between passes and the
// logo does not return; one step a front-end tick; the language's text when
// it has one; the screen against its reference picture at a fixed tick.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/datapath.h"
#include "core/dosfile.h"
#include "gui/bitmaps.h"
#include "gui/credits.h"
#include "gui/drawutil.h"
#include "gui/feconfig.h"
#include "gui/frontloop.h"
#include "gui/guialloc.h"
#include "guifixture.h"
#include "hwacl/tables.h"
#include "planner/icons.h"
#include "render/font.h"
#include "render/logbase.h"
#include "render/mappal.h"
#include "render/swdraw.h"
#include "tests/support/fatal_throw.h"
#include "tests/support/golden.h"
#include "tests/support/workdir.h"

namespace {

class CreditsTest : public GuiThreadTest {
protected:
    void SetUp() override {
        GuiThreadTest::SetUp();
        savedDraw_ = CurrentDrawTable;
        savedFrame_ = CurrentFrameTable;
        savedLogbase_ = Logbase;
        InstallSoftwareSet(draw_, frame_, nullptr);
        CurrentDrawTable = &draw_;
        CurrentFrameTable = &frame_;
        setenv("KBT", Q71_BINARY_DIR, 1);
        resetBaseDir();
        char configPath[FindDataFileMax];
        std::snprintf(configPath, sizeof configPath, "%s", FindDataFile("q71gui.vdx"));
        ResetFrontEndConfig();
        ReadFrontEndConfig(configPath);
        LoadWindowDescriptions(FrontEndConfig.windowsDesc, nullptr);
        std::int32_t icons = 0;
        ReadIconDescFile(FrontEndConfig.iconsDesc, &icons);
        LoadIconFiles();
        GuiBitmapFonts[1] = LoadFont("TOPAZPRO", 20);
        GuiBitmapFonts[2] = LoadFont("univers", 20);
        LoadMapPalettes();  // the interface palette the text scrolls in
        ResetGuiAlloc();
        ResetCreditsWindow();
        BuildCredits();
        FrontEndLastTick = 1000;
    }
    void TearDown() override {
        CloseCredits();
        ResetCreditsWindow();
        ResetGuiAlloc();
        GuiBitmapFonts[1] = GuiBitmapFonts[2] = nullptr;  // the font loader keeps the fonts
        FreeIcons();
        ResetFrontEndConfig();
        ResetFrontEndState();
        LanguageFolder = nullptr;
        Logbase = savedLogbase_;
        CurrentDrawTable = savedDraw_;
        CurrentFrameTable = savedFrame_;
        unsetenv("KBT");
        resetBaseDir();
        GuiThreadTest::TearDown();
    }
    // One front-end tick and the screen's frame.
    void tick(int count = 1) {
        for (int i = 0; i < count; ++i) {
            ++FrontEndLastTick;
            CreditsFrame();
        }
    }
    // A base directory of our own holding the credits text (and a language's).
    std::filesystem::path textTree(int lines, const char* language = nullptr, int languageLines = 0) {
        const std::filesystem::path base = testWorkDir("credits");
        std::filesystem::create_directories(base / "briefing");
        auto write = [](const std::filesystem::path& path, int count) {
            std::ofstream out(path, std::ios::binary);
            for (int i = 0; i < count; ++i) out << "line " << i << "\r\n";
        };
        write(base / "briefing" / FrontEndConfig.credits, lines);
        if (language) {
            std::filesystem::create_directories(base / "briefing" / language);
            write(base / "briefing" / language / FrontEndConfig.credits, languageLines);
        }
        setenv("KBT", base.c_str(), 1);
        resetBaseDir();
        return base;
    }
    DrawTable draw_{};
    FrameTable frame_{};
    DrawTable* savedDraw_ = nullptr;
    FrameTable* savedFrame_ = nullptr;
    LogbaseState savedLogbase_{};
};

TEST_F(CreditsTest, TheLogoFadesInAndOutOnceThenTheTextScrollsPassAfterPass) {
    textTree(10);
    OpenCredits();
    const int height = CreditsTextArea.height;
    ASSERT_GT(height, 0);
    EXPECT_EQ(Credits.scrollEnd, 15 * 10 + 75);
    EXPECT_EQ(Credits.scrollOffset, -height);
    EXPECT_EQ(Credits.fading, 1);
    const std::uint8_t* source = Credits.sourcePalette;
    ASSERT_NE(source, nullptr);
    int lit = 0;  // a gun of the logo's palette that is not black
    while (lit < 767 && source[lit] < 64) ++lit;
    ASSERT_GE(source[lit], 64) << "icon 0's palette is all dark";
    // Tick k shows the factor k - 1 of 64 while fading in, then 64, 63, ... 1.
    tick(33);
    EXPECT_EQ(Credits.workPalette[lit], source[lit] * 32 / 64);
    tick(32);
    EXPECT_EQ(Credits.workPalette[lit], source[lit]) << "fully in after 64 ticks";
    tick(62);
    EXPECT_EQ(Credits.fading, 1);
    EXPECT_EQ(Credits.workPalette[lit], source[lit] * 2 / 64);
    tick();  // the 128th tick ends the fade and clears the region
    EXPECT_EQ(Credits.fading, 0);
    EXPECT_EQ(Credits.scrollOffset, -height) << "the text does not move while the logo fades";
    // One pass: from below the region to the scroll end, a pixel a tick.
    tick(225 + height - 1);
    EXPECT_EQ(Credits.fading, 0);
    EXPECT_EQ(Credits.scrollOffset, 224);
    tick();
    EXPECT_EQ(Credits.fading, 1);
    EXPECT_EQ(Credits.scrollOffset, -height);
    // A single black tick between passes: the factor-0 fade step.
    tick();
    EXPECT_EQ(Credits.workPalette[lit], 0);
    EXPECT_EQ(Credits.fading, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < CreditsTextArea.width; ++x)
            ASSERT_EQ(CreditsTextArea.pixels[y * CreditsTextArea.width + x], 0) << "the logo came back";
    tick();
    EXPECT_EQ(Credits.scrollOffset, -height + 1) << "the next pass scrolls at once";
}

TEST_F(CreditsTest, AtMostOneStepAFrontEndTick) {
    textTree(3);
    OpenCredits();
    CreditsFrame();  // the tick it opened on
    EXPECT_EQ(Credits.fadeCounter, -64);
    tick();
    CreditsFrame();
    CreditsFrame();
    EXPECT_EQ(Credits.fadeCounter, -63);
}

TEST_F(CreditsTest, TheLanguagesTextIsReadWhenItHasOne) {
    const std::filesystem::path base = textTree(4, "italian", 8);
    LanguageFolder = "italian";
    OpenCredits();
    EXPECT_EQ(Credits.scrollEnd, 15 * 8 + 75);
    CloseCredits();
    std::filesystem::remove(base / "briefing" / "italian" / FrontEndConfig.credits);
    OpenCredits();
    EXPECT_EQ(Credits.scrollEnd, 15 * 4 + 75) << "without the language's text the default one scrolls";
    // Without any text the pass is the margin alone.
    CloseCredits();
    std::filesystem::remove(base / "briefing" / FrontEndConfig.credits);
    OpenCredits();
    EXPECT_EQ(Credits.scrollEnd, 75);
}

TEST_F(CreditsTest, AnUnknownGadgetIsFatal) {
    EXPECT_FATAL(CreditsGetGagetId("exit"), "Cannot find Gadget exit in CREDITS xlate table");
    EXPECT_EQ(CreditsGetGagetId("text_area"), CREDITS_TEXT_AREA);
}

TEST_F(CreditsTest, TheScreenMatchesItsPictureAtAFixedTick) {
    OpenCredits();  // the data tree's own credits text
    tick(128 + CreditsTextArea.height + 40);
    plat::pumpUntilIdle();
    const std::vector<std::uint32_t> desktop = plat::desktopPixels();
    EXPECT_TRUE(matchesGolden("tests/gui/golden/credits.png", desktop.data(), plat::DESKTOP_WIDTH,
                              plat::DESKTOP_HEIGHT));
}

}  // namespace
