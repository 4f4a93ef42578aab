// The drawing-target stack against a recording FrameTable, the row table and
// the restore buffers.
#include "render/logbase.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "hwacl/hwacl.h"
#include "render/coltab.h"
#include "render/swdraw.h"
#include "tests/support/fatal_throw.h"

namespace {

// Each "enter" or "leave" from the recording table goes into frameCalls in call order, and each
// enter's buffer goes into enteredBuffers. Tests can then check both the order of calls and which
// bitmap each enter received.
std::vector<std::string> frameCalls;
std::vector<std::uint8_t*> enteredBuffers;

void recordEnter(std::uint8_t* buffer) {
    frameCalls.push_back("enter");
    enteredBuffers.push_back(buffer);
}
void recordLeave() { frameCalls.push_back("leave"); }

// These stay at namespace scope because the recorders are plain function pointers with no context
// to carry. screen is the 32 x 16 bytes that ScreenTarget points at, and popping back to the
// bottom of the stack returns to it.
FrameTable recordingFrameTable;
std::uint8_t screen[32 * 16];

class LogbaseTest : public ::testing::Test {
protected:
    // The logbase state is reset before anything else, so a stack or bitmap from an earlier test
    // is never carried in. The tests later expect exactly two enters from two SetLogbase calls,
    // which shows that InitLogbase, ResetLogbase and BuildRowTable record nothing here.
    void SetUp() override {
        ResetLogbaseState();
        frameCalls.clear();
        enteredBuffers.clear();
        recordingFrameTable = {};
        recordingFrameTable.enterBitmap = recordEnter;
        recordingFrameTable.leaveBitmap = recordLeave;
        previousFrameTable = CurrentFrameTable;
        CurrentFrameTable = &recordingFrameTable;
        ScreenTarget = {screen, 32, 16, 32 * 16};
        InitLogbase();
        ResetLogbase();
        // Width 32 gives one row offset every 32 bytes, so rowTable[5] is 160 and rowTable[15] is
        // 480, as the row-table test checks.
        BuildRowTable(32, 16);
    }
    void TearDown() override {
        CurrentFrameTable = previousFrameTable;
        ResetLogbaseState();
        // Clearing LastColourPage as well as the table keeps a page pointer from one test out of
        // the next.
        FreeColourTable();  // the page tests load one
        LastColourPage = nullptr;
    }
    FrameTable* previousFrameTable = nullptr;
};

TEST_F(LogbaseTest, TenPushesFitAndTheEleventhIsFatal) {
    // This loop fills the stack to LOGBASE_STACK_DEPTH, which the depth check shows is 10, and the
    // next push must stop.
    for (int i = 0; i < LOGBASE_STACK_DEPTH; ++i) PushLogbase();
    EXPECT_EQ(LogbaseDepth(), 10);
    EXPECT_FATAL(PushLogbase(), "Logbase stack overflow");
}

TEST_F(LogbaseTest, PopOfAnEmptyStackIsFatal) { EXPECT_FATAL(PopLogbase(), "Logbase stack underflow"); }

// A pop from bitmap b back to bitmap a calls neither enter nor leave. Only the pop from a back to
// the screen calls leave, and it does so once.
TEST_F(LogbaseTest, NestedBitmapsLeaveBitmapDrawingOnlyAtTheLastPop) {
    std::uint8_t a[8 * 4], b[4 * 4];
    PushLogbase();
    SetLogbase(a, 8, 4);
    PushLogbase();
    SetLogbase(b, 4, 4);
    PopLogbase();
    EXPECT_EQ(Logbase.buffer, a);
    EXPECT_EQ(Logbase.width, 8);
    EXPECT_EQ(frameCalls, (std::vector<std::string>{"enter", "enter"})) << "a pop between two bitmaps calls nothing";
    PopLogbase();
    EXPECT_EQ(frameCalls, (std::vector<std::string>{"enter", "enter", "leave"}));
    EXPECT_EQ(Logbase.buffer, screen);
    EXPECT_EQ(Logbase.bitmap, 0);
    EXPECT_EQ(enteredBuffers, (std::vector<std::uint8_t*>{a, b}));
}

TEST_F(LogbaseTest, SettingTheSameBitmapTwiceEntersTwice) {
    std::uint8_t a[8 * 4];
    SetLogbase(a, 8, 4);
    SetLogbase(a, 8, 4);
    EXPECT_EQ(frameCalls, (std::vector<std::string>{"enter", "enter"}));
}

// The marker -1 at row 5 survives a pop to a target of the same 32 x 16 size, which shows the
// table was not rebuilt. An 8 x 4 bitmap gives row 3 = 3 x 8 = 24, and the pop from it back to 32
// x 16 rebuilds row 5 to 160.
TEST_F(LogbaseTest, PopRebuildsTheRowTableOnlyWhenTheSizeChanges) {
    std::uint8_t same[32 * 16], small[8 * 4];
    PushLogbase();
    SetLogbase(same, 32, 16);
    Logbase.rowTable[5] = -1;  // a rebuild would put 160 back
    PopLogbase();
    EXPECT_EQ(Logbase.rowTable[5], -1);

    PushLogbase();
    SetLogbase(small, 8, 4);
    EXPECT_EQ(Logbase.rowTable[3], 24);
    PopLogbase();
    EXPECT_EQ(Logbase.rowTable[5], 160);
    EXPECT_EQ(Logbase.rowTable[15], 480);
    EXPECT_EQ(CurrentScreenSize.width, 32);
}

// Width 10 and height 3 give rows at 0, 10 and 20. Indexes 3 and 4 repeat the last row's 20, and
// sizeBytes is 10 x 3 = 30.
TEST_F(LogbaseTest, RowTableRepeatsTheLastRowTwice) {
    BuildRowTable(10, 3);
    EXPECT_EQ(Logbase.rowTable[0], 0);
    EXPECT_EQ(Logbase.rowTable[2], 20);
    EXPECT_EQ(Logbase.rowTable[3], 20);
    EXPECT_EQ(Logbase.rowTable[4], 20);
    EXPECT_EQ(Logbase.sizeBytes, 30);
}

// With width 1 and 2048 rows, the table already reaches index 2049 holding the last row's offset,
// 2047. A 2049-row bitmap stops before any enter call, and the height stays 2048.
TEST_F(LogbaseTest, BitmapTallerThanTheRowTableIsFatalBeforeAnythingChanges) {
    static std::uint8_t tall[LOGBASE_MAX_ROWS + 1];
    SetLogbase(tall, 1, LOGBASE_MAX_ROWS);
    EXPECT_EQ(Logbase.rowTable[LOGBASE_MAX_ROWS + 1], LOGBASE_MAX_ROWS - 1);
    frameCalls.clear();
    EXPECT_FATAL(SetLogbase(tall, 1, LOGBASE_MAX_ROWS + 1), "Logbase too tall (2049 rows, at most 2048)");
    EXPECT_TRUE(frameCalls.empty());
    EXPECT_EQ(Logbase.height, LOGBASE_MAX_ROWS);
}

TEST_F(LogbaseTest, BitmapsShadeThroughTheBitmapPage) {
    LoadColourTable();
    ResetLogbase();
    std::uint8_t a[4];
    PushLogbase();
    SetLogbase(a, 2, 2);
    EXPECT_EQ(ColourPage, ColourTableBase + 0x4000);
    EXPECT_EQ(RasterColourPage, ColourTableBase + 0x4000);
    PopLogbase();
    EXPECT_EQ(ColourPage, ColourTableBase);
}

// The cockpit pages switch to the unfaded upper page and back; the target's
// own page follows the bitmap flag, whatever page was current when pushed.
TEST_F(LogbaseTest, UpperPageAndItsResetFollowTheTarget) {
    // Going by these checks, the upper page sits 0x8000 past the base and the bitmap page 0x4000
    // past it, so the bitmap's upper copy sits at 0xC000.
    LoadColourTable();
    ResetLogbase();
    SetColtabUpperPage();
    EXPECT_EQ(ColourPage, ColourTableBase + 0x8000);
    EXPECT_EQ(RasterColourPage, ColourPage);
    EXPECT_EQ(LastColourPage, ColourPage);
    std::uint8_t a[4];
    PushLogbase();
    SetLogbase(a, 2, 2);
    SetColtabUpperPage();
    EXPECT_EQ(ColourPage, ColourTableBase + 0xC000) << "the bitmap page's upper copy";
    ResetColtabPage();
    EXPECT_EQ(ColourPage, ColourTableBase + 0x4000);
    EXPECT_EQ(RasterColourPage, ColourTableBase + 0x4000);
    EXPECT_EQ(LastColourPage, ColourTableBase + 0xC000) << "the reset keeps the last upper page";
    PopLogbase();
    EXPECT_EQ(ColourPage, ColourTableBase + 0x8000) << "the pop gives back the page current at the push";
    ResetColtabPage();
    EXPECT_EQ(ColourPage, ColourTableBase);
}

// Slots 53 and 54 move the bytes the target holds, never more.
TEST_F(LogbaseTest, SaveAndRestoreCopyWhatTheTargetHolds) {
    // AllocScreenBuffers must run before SaveScreen. Since screen[i] is i, a 2 x 2 bitmap restored
    // from the screen-sized save gets bytes 0 to 3, so small[3] becomes 3.
    AllocScreenBuffers();
    for (int i = 0; i < 32 * 16; ++i) screen[i] = static_cast<std::uint8_t>(i);
    SaveScreen();
    std::fill(std::begin(screen), std::end(screen), 0);
    RestoreScreen();
    for (int i = 0; i < 32 * 16; ++i) ASSERT_EQ(screen[i], static_cast<std::uint8_t>(i));

    std::uint8_t small[2 * 2] = {9, 9, 9, 9};
    PushLogbase();
    SetLogbase(small, 2, 2);
    RestoreScreen();  // a screen-sized copy would overrun the bitmap
    EXPECT_EQ(small[3], 3);
    PopLogbase();
}

// After the target grows to 64 x 32, a second AllocScreenBuffers call makes buffers large enough
// that the last byte, index 2047, survives a save and restore.
TEST_F(LogbaseTest, BuffersOfALargerScreenAreMadeAnew) {
    AllocScreenBuffers();
    static std::uint8_t big[64 * 32];
    ScreenTarget = {big, 64, 32, 64 * 32};
    AllocScreenBuffers();
    ResetLogbase();
    BuildRowTable(64, 32);
    big[64 * 32 - 1] = 7;
    SaveScreen();
    big[64 * 32 - 1] = 0;
    RestoreScreen();
    EXPECT_EQ(big[64 * 32 - 1], 7);
}

// The handler records Logbase.buffer at the moment of presenting. This shows which target was
// current when the frame went out.
std::vector<std::uint8_t*> presented;
void recordPresent(int) { presented.push_back(Logbase.buffer); }

// The bitmap, not the screen, is the target presented. Afterwards Logbase is back on screen with
// its bitmap flag cleared.
TEST_F(LogbaseTest, ShowFramePresentsAndReturnsToTheScreen) {
    std::uint8_t bitmap[4];
    presented.clear();  // an earlier run's frames
    PresentHandler = recordPresent;
    SetLogbase(bitmap, 2, 2);
    ShowFrameTriple();
    EXPECT_EQ(presented, (std::vector<std::uint8_t*>{bitmap}));
    EXPECT_EQ(Logbase.buffer, screen);
    EXPECT_EQ(Logbase.bitmap, 0);
}

}  // namespace
