// The front-end windows that no screen shows: the data tree's descriptions of
// arcade, LoadCmp, high_score and qck_dbrf are read through their gadget
// tables; arcade and LoadCmp are built and stay hidden.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/datapath.h"
#include "core/dosfile.h"
#include "gui/feconfig.h"
#include "gui/hiddenwin.h"
#include "gui/winfo.h"
#include "guifixture.h"
#include "planner/wint.h"
#include "tests/support/fatal_throw.h"

namespace {

// Each test reads this tree's configuration through KBT and loads the window descriptions it
// names. The found path is copied into a local buffer before the configuration is read. TearDown
// clears KBT and the base directory, so later tests do not find this tree.
class HiddenWindows : public GuiThreadTest {
protected:
    void SetUp() override {
        GuiThreadTest::SetUp();
        setenv("KBT", Q71_BINARY_DIR, 1);
        resetBaseDir();
        char configPath[FindDataFileMax];
        std::snprintf(configPath, sizeof configPath, "%s", FindDataFile("q71gui.vdx"));
        ResetFrontEndConfig();  // read this tree's configuration, whatever an earlier test read
        ReadFrontEndConfig(configPath);
        LoadWindowDescriptions(FrontEndConfig.windowsDesc, nullptr);
        ResetHiddenWindows();
    }
    void TearDown() override {
        ResetHiddenWindows();
        ResetFrontEndConfig();
        unsetenv("KBT");
        resetBaseDir();
        GuiThreadTest::TearDown();
    }
    // The description's text of a gadget of the window.
    std::string text(int windowId, int gadgetId) {
        const int winfo = FindWinfo(windowId);
        const int gadget = FindWinfoGadget(winfo, gadgetId);
        return gadget < 0 ? "<none>" : WinfoGadgetAt(winfo, gadget)->text;
    }
};

// Each case gives a window, a gadget id and its description text, some of which are empty. The
// gadget counts per window are 18, 5, 10 and 20.
TEST_F(HiddenWindows, DescriptionsAreReadThroughTheirTables) {
    struct Case {
        int window, gadget;
        const char* text;
    };
    const Case cases[] = {
        {ARCADE_WINDOW_ID, 1, "Quick Combat"},       {ARCADE_WINDOW_ID, 6, "Confirm"},
        {ARCADE_WINDOW_ID, 0, "Cancel"},             {LOADCMP_WINDOW_ID, 0, ""},
        {HIGH_SCORE_WINDOW_ID, 5, "Save High Score"}, {HIGH_SCORE_WINDOW_ID, 9, "Score"},
        {QCK_DBRF_WINDOW_ID, 7, "Description"},      {QCK_DBRF_WINDOW_ID, 15, "Stats"},
        {QCK_DBRF_WINDOW_ID, 21, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(text(c.window, c.gadget), c.text) << c.window << "/" << c.gadget;
    EXPECT_EQ(WinfoStore.windows[FindWinfo(ARCADE_WINDOW_ID)].gadgetCount, 18);  // all but "list"
    EXPECT_EQ(WinfoStore.windows[FindWinfo(LOADCMP_WINDOW_ID)].gadgetCount, 5);
    EXPECT_EQ(WinfoStore.windows[FindWinfo(HIGH_SCORE_WINDOW_ID)].gadgetCount, 10);
    EXPECT_EQ(WinfoStore.windows[FindWinfo(QCK_DBRF_WINDOW_ID)].gadgetCount, 20);
}

// Names match exactly: "brief" gives 18 but "Brief" is fatal, and the fatal message names the
// table that was searched. The name "LoadCmp" maps to that window's own id.
TEST_F(HiddenWindows, UnknownGadgetNamesAreFatalWithTheirTable) {
    EXPECT_EQ(ArcadeGetGagetId("brief"), 18);
    EXPECT_EQ(LoadCmpGetGagetId("LoadCmp"), LOADCMP_WINDOW_ID);
    EXPECT_EQ(HighScoreGetGagetId("score_txt"), 9);
    EXPECT_EQ(QckDbrfGetGagetId("text_scroll"), 20);
    EXPECT_FATAL(ArcadeGetGagetId("Brief"), "Cannot find Gadget Brief in arcgui01 xlate table");
    EXPECT_FATAL(LoadCmpGetGagetId("frame2"), "Cannot find Gadget frame2 in load_cmp xlate table");
    EXPECT_FATAL(HighScoreGetGagetId("list"), "Cannot find Gadget list in highscore xlate table");
    EXPECT_FATAL(QckDbrfGetGagetId("grey_frame3"), "Cannot find Gadget grey_frame3 in qck_dbrf xlate table");
}

// Both windows get a slot but are not visible, and each listed gadget's description now holds a
// record. A second build leaves the arcade window's slot unchanged.
TEST_F(HiddenWindows, ArcadeAndLoadCmpAreBuiltHidden) {
    BuildArcadeWindow();
    BuildLoadCmpWindow();
    ASSERT_GE(ArcadeWindow.slot, 0);
    ASSERT_GE(LoadCmpWindow.slot, 0);
    EXPECT_FALSE(plat::IsWindowVisible(handleOf(ArcadeWindow)));
    EXPECT_FALSE(plat::IsWindowVisible(handleOf(LoadCmpWindow)));
    // Every described gadget was created from its description.
    for (int id : {0, 1, 3, 6, 13, 18}) {
        const int winfo = FindWinfo(ARCADE_WINDOW_ID);
        EXPECT_NE(WinfoGadgetAt(winfo, FindWinfoGadget(winfo, id))->record, nullptr) << id;
    }
    const int winfo = FindWinfo(LOADCMP_WINDOW_ID);
    for (int id = 0; id <= 4; ++id) EXPECT_NE(WinfoGadgetAt(winfo, FindWinfoGadget(winfo, id))->record, nullptr) << id;
    const int slot = ArcadeWindow.slot;
    BuildArcadeWindow();  // once only
    EXPECT_EQ(ArcadeWindow.slot, slot);
}

}  // namespace
