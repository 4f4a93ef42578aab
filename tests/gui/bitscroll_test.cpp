// The list widgets: the bitmap scroll's list file (its faults, entry tops,
// missions opened in the pilot log), locked missions, its scroll bar, and the
// text scroll's lines, current line and scroll bar.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "gui/bitmaps.h"
#include "gui/bitscroll.h"
#include "gui/controls.h"
#include "gui/pilotlog.h"
#include "gui/pilotrecord.h"
#include "gui/roster.h"
#include "campaign/career_pending.h"
#include "guifixture.h"
#include "tests/support/fatal_throw.h"
#include "tests/support/workdir.h"

namespace {

// SetUp opens window 14 (400 by 300 at 100, 100) and attaches scroll bar gadget 9 to it.
// ResetPilotLog runs in both SetUp and TearDown, so the mission flags a list opens don't carry
// into the next test. TearDown frees both scrolls even when a test used only one of them.
class ScrollTest : public GuiThreadTest {
protected:
    void SetUp() override {
        GuiThreadTest::SetUp();
        ResetPilotLog();
        open(window_, 14, 100, 100, 400, 300);
        bar_.gadgetId = 9;
        AddScrollBar(&bar_, &window_, 1);
    }
    void TearDown() override {
        FreeBitmapScroll(&scroll_);
        FreeTextScroll(&text_);
        ResetPilotLog();
        GuiThreadTest::TearDown();
    }
    // Writes the body to list.txt in the "bitscroll" test directory and returns its path.
    std::string list(const std::string& body) { return writeTestFile("bitscroll", "list.txt", body); }
    GuiWindow window_;
    ScrollbarRecord bar_;
    BitmapScroll scroll_;
    TextScroll text_;
};

// Bitmap 0 is 60 high and bitmap 1 is 40 high. The MISS fields are entry index, caption (quoted
// when it has spaces), pdl, brief, log record (-1 for none), x and bitmap. The last MISS_TYPE
// field is 0 for a plain type and 1 for a series. The series lists its entries out of order.
constexpr const char* GOOD_LIST =
    "NUM_MISS_TYPES 2\n"
    "NUM_BMPS 2\n"
    "DEF_BMP 0 0 0 200 60 pic.pcx\n"
    "DEF_BMP 1 0 60 200 40 pic.pcx\n"
    "MISS_TYPE 0 Training 3 0\n"
    "TEXT_COLOUR 4 5\n"
    "MISS 0 \"First flight\" first.pdl brief1 7 x 0\n"
    "MISS 1 Second second.pdl brief2 8 x 1\n"
    "MISS 2 Third third.pdl brief3 -1 x 0\n"
    "MISS_TYPE 1 Series 2 1\n"
    "MISS 1 Later later.pdl b 21 x 0\n"
    "MISS 0 Opening open.pdl b 20 x 1\n";

TEST_F(ScrollTest, AListFileFillsTypesEntriesAndTheLog) {
    ReadBitmapScrollList(list(GOOD_LIST).c_str(), &scroll_);
    ASSERT_EQ(scroll_.typeCount, 2);
    const MissionType& training = scroll_.types[0];
    EXPECT_STREQ(training.name, "Training");
    EXPECT_EQ(training.textColours[1], 5);
    EXPECT_STREQ(training.entries[0].caption, "First flight");
    EXPECT_STREQ(training.entries[1].pdl, "second.pdl");
    EXPECT_EQ(training.entries[2].logIndex, -1);
    // Entry tops stack by bitmap height. Entry 0 uses bitmap 0 (60), entry 1 uses bitmap 1 (40)
    // and entry 2 uses bitmap 0 (60). That gives tops of 0, 60 and 100, and a total height of 160.
    EXPECT_EQ(training.totalHeight, 160);
    EXPECT_EQ(training.entries[2].top, 100);
    // Tops follow the entry order, whatever order the lines came in.
    const MissionType& series = scroll_.types[1];
    // Series entry 0 uses bitmap 1, which is 40 high, so entry 1's top is 40.
    EXPECT_EQ(series.entries[0].top, 0);
    EXPECT_EQ(series.entries[1].top, 40);
    // Open in the log: every listed mission of a plain type, a series' first only.
    EXPECT_EQ(PilotLog.missions[7].available, 1);
    EXPECT_EQ(PilotLog.missions[8].available, 1);
    EXPECT_EQ(PilotLog.missions[20].available, 1);
    EXPECT_EQ(PilotLog.missions[21].available, 0);
}

TEST_F(ScrollTest, ListFaultsNameTheLine) {
    const std::string head = "NUM_MISS_TYPES 1\nNUM_BMPS 1\nDEF_BMP 0 0 0 10 10 p.pcx\nMISS_TYPE 0 T 2 0\n";
    const std::string caption64(70, 'c');
    const struct {
        std::string text;
        const char* fatal;
    } cases[] = {
        {"NUM_MISS_TYPES 1\nMISS 0 a b c 1 x 0\n", "Error in arcade.txt \n Line 2 : MISS 0 a b c 1 x 0 \n0 - invalid id"},
        {"NUM_MISS_TYPES 1\nTEXT_COLOUR 1 2\n", "Error in arcade.txt \n Line 2 : TEXT_COLOUR 1 2 \n1 - invalid id"},
        {"NUM_MISS_TYPES 1\nDEF_BMP 0 0 0 1 1 p\n", "Error in arcade.txt \n Line 2 : DEF_BMP 0 0 0 1 1 p \n0 - invalid id"},
        {"NUM_MISS_TYPES 1\nNUM_MISS_TYPES 2\n", "Error in arcade.txt \n Line 2 : NUM_MISS_TYPES 2 \n2 - invalid id"},
        {"NUM_BMPS 1\nNUM_BMPS 3\n", "Error in arcade.txt \n Line 2 : NUM_BMPS 3 \n3 - invalid id"},
        {head + "MISS 2 a b c 1 x 0\n", "Error in arcade.txt \n Line 5 : MISS 2 a b c 1 x 0 \n2 - invalid id"},
        {head + "MISS 0 a b c 300 x 0\n", "Error in arcade.txt \n Line 5 : MISS 0 a b c 300 x 0 \n300 - invalid id"},
        {head + "MISS 0 a 12345678901234567890 c 1 x 0\n",
         "Error in arcade.txt \n Line 5 : MISS 0 a 12345678901234567890 c 1 x 0 \n0 - invalid id"},
        {head + "MISS 1 a b 12345678901234 1 x 0\n",
         "Error in arcade.txt \n Line 5 : MISS 1 a b 12345678901234 1 x 0 \n1 - invalid id"},
        {head + "MISS 0 a b c 1 x 1\n", "Error in arcade.txt \n Line 5 : MISS 0 a b c 1 x 1 \n1 - invalid ids"},
        {"NUM_MISS_TYPES 1\nMISS_TYPE 1 T 2 0\n", "Inavalid slot number for mission type \n T"},
        {"NUM_BMPS 1\nDEF_BMP 1 0 0 1 1 p\n", "AddBitmapToScroll \ninvalid id 1: max 1"},
    };
    for (const auto& c : cases) {
        // The scroll is freed before each case, so every file is read into an empty scroll.
        FreeBitmapScroll(&scroll_);
        const std::string path = list(c.text);
        EXPECT_FATAL(ReadBitmapScrollList(path.c_str(), &scroll_), c.fatal);
    }
    // A long caption is cut to 63 characters, not refused.
    FreeBitmapScroll(&scroll_);
    // The caption is 70 characters long.
    ReadBitmapScrollList(list(head + "MISS 0 " + caption64 + " b c 1 x 0\n").c_str(), &scroll_);
    EXPECT_EQ(std::string(scroll_.types[0].entries[0].caption), caption64.substr(0, 63));
}

TEST_F(ScrollTest, LockedMissionsIgnoreClicks) {
    // currentType 1 is the series, where only record 20 is open.
    ReadBitmapScrollList(list(GOOD_LIST).c_str(), &scroll_);
    scroll_.currentType = 1;
    int selected = 0;
    // A static pointer lets the lambda reach the counter without capturing anything. A lambda with
    // no capture converts to a plain function pointer.
    static int* count;
    count = &selected;
    scroll_.select = [](MissionEntry*) { ++*count; };
    ClickBitmapScrollEntry(&scroll_, 1);  // the series' second: not open yet
    EXPECT_EQ(scroll_.types[1].selected, 0);
    EXPECT_EQ(selected, 0);
    // Once record 21 is opened by hand, the same click selects entry 1 and calls `select` once.
    PilotLog.missions[21].available = 1;
    ClickBitmapScrollEntry(&scroll_, 1);
    EXPECT_EQ(scroll_.types[1].selected, 1);
    EXPECT_EQ(selected, 1);
}

TEST_F(ScrollTest, TheBitmapScrollBarStepsByTheMeanBand) {
    BitmapRegion region;
    region.width = region.blitWidth = 200;
    region.height = region.blitHeight = 200;
    scroll_.region = &region;
    // The list holds four entries, each 60 high, for a total of 240 shown in a 200-high region.
    ReadBitmapScrollList(list("NUM_MISS_TYPES 1\nNUM_BMPS 1\nDEF_BMP 0 0 0 200 60 p.pcx\nMISS_TYPE 0 T 4 0\n"
                              "MISS 0 a b c -1 x 0\nMISS 1 a b c -1 x 0\nMISS 2 a b c -1 x 0\nMISS 3 a b c -1 x 0\n")
                             .c_str(),
                         &scroll_);
    SetBitmapScrollBar(&bar_, &scroll_);
    // The line step is the mean entry height: 240 / 4 = 60.
    EXPECT_EQ(bar_.line, 60);
    EXPECT_EQ(bar_.page, 60);
    EXPECT_EQ(bar_.maximum, 99);
    // With no entries, the page is 2 and the maximum is 1.
    scroll_.types[0].entryCount = 0;
    SetBitmapScrollBar(&bar_, &scroll_);
    EXPECT_EQ(bar_.page, 2);
    EXPECT_EQ(bar_.maximum, 1);
}

TEST_F(ScrollTest, TextScrollLinesCurrentLineAndBar) {
    // The scroll holds at most 7 lines. Each line is added with a value of i * 10.
    SetUpTextScroll(&text_, 7);
    EXPECT_EQ(text_.textX, 20);
    for (int i = 0; i < 7; ++i) ASSERT_NE(AddTextScrollLine(&text_, ("line " + std::to_string(i)).c_str(), i * 10), nullptr);
    EXPECT_EQ(text_.current, text_.first) << "the first line added is current";
    // An eighth line is refused with nullptr and changes neither the count nor the current line.
    EXPECT_EQ(AddTextScrollLine(&text_, "more", 99), nullptr);
    EXPECT_EQ(text_.current, text_.first);
    EXPECT_EQ(text_.count, 7);
    EXPECT_EQ(SelectTextScrollItem(&text_, 30)->index, 3);
    EXPECT_EQ(SelectTextScrollItem(&text_, 31), nullptr);
    BitmapRegion region;
    region.height = 100;
    text_.lineHeight = 20;
    // Seven lines of 20 make 140 in a 100-high region, which gives a maximum of 2.
    SetTextScrollBar(&text_, &region, &bar_);
    EXPECT_EQ(bar_.maximum, 2);
    region.height = 110;  // a part line more
    SetTextScrollBar(&text_, &region, &bar_);
    EXPECT_EQ(bar_.maximum, 3);
    // A zero line height is fatal.
    text_.lineHeight = 0;
    EXPECT_FATAL(SetTextScrollBar(&text_, &region, &bar_), "Zero line height specified in text scroll");
    ClearTextScroll(&text_);
    EXPECT_EQ(text_.count, 0);
    EXPECT_EQ(text_.current, nullptr);
    // A line longer than 80 characters is stored cut to 80.
    EXPECT_NE(AddTextScrollLine(&text_, std::string(100, 'x').c_str(), 1), nullptr);
    EXPECT_EQ(std::string(text_.first->text).size(), 80u);
}

TEST_F(ScrollTest, ASucceededSeriesMissionOpensTheNextOneAndTheLastClosesTheSeries) {
    // The trailing slash makes the pilot log's saves land in the test directory. The directory is
    // cleared again at the end.
    std::snprintf(PilotDirectory, sizeof PilotDirectory, "%s/", testWorkDir("bitscroll").c_str());
    ReadBitmapScrollList(list(GOOD_LIST).c_str(), &scroll_);
    scroll_.currentType = 1;  // the series: entries with log records 20, 21
    const int saves = PilotLogSaves, closings = SeriesEndScreens;
    // A 0 result completes nothing and opens nothing, but the log is still saved once.
    CompleteSeriesMission(&scroll_, 0);
    EXPECT_EQ(PilotLog.missions[20].completed, 0);
    EXPECT_EQ(PilotLog.missions[21].available, 0);
    EXPECT_EQ(PilotLogSaves, saves + 1);
    // A 1 result for the selected entry 0 marks record 20 completed and opens record 21. It shows
    // no closing screen.
    CompleteSeriesMission(&scroll_, 1);
    EXPECT_EQ(PilotLog.missions[20].completed, 1);
    EXPECT_EQ(PilotLog.missions[21].available, 1);
    EXPECT_EQ(SeriesEndScreens, closings);
    scroll_.types[1].selected = 1;
    // Completing the series' last entry shows the closing screen once.
    CompleteSeriesMission(&scroll_, 1);
    EXPECT_EQ(PilotLog.missions[21].completed, 1);
    EXPECT_EQ(SeriesEndScreens, closings + 1) << "after the last: the closing screen, no record past it";
    // A plain type opens nothing more.
    scroll_.currentType = 0;
    scroll_.types[0].selected = 0;
    // In the plain type, entry 0's record 7 is marked completed and no closing screen is counted.
    CompleteSeriesMission(&scroll_, 1);
    EXPECT_EQ(PilotLog.missions[7].completed, 1);
    EXPECT_EQ(SeriesEndScreens, closings + 1);
    PilotDirectory[0] = '\0';
}

}  // namespace
