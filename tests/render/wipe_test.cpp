// The screen wipe against a recording DrawTable: band, line and dot steps on
// 640 x 480, the palette greys of mode 0, the colour count-down of other
// modes, a 5-row target that still ends; the viewer distance.
#include "render/wipe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "avionics/views.h"
#include "hwacl/tables.h"
#include "render/logbase.h"
#include "render/palette.h"
#include "render/viewclip.h"

namespace {

// Each fillRectClipped call the wipe makes, recorded as colour, x0, y0, x1, y1 in call order;
// SetUp clears it along with the counters.
std::vector<std::vector<int>> fills;
int shows = 0, clears = 0;

class WipeTest : public ::testing::Test {
protected:
    // Points CurrentDrawTable at a table whose only hooks count frame shows and screen clears and
    // record fills; TearDown puts the previous table back.
    void SetUp() override {
        fills.clear();
        shows = clears = 0;
        table_ = {};
        table_.showFrameTriple = [] { ++shows; };
        table_.clearScreen = [] { ++clears; };
        table_.fillRectClipped = [](int c, int x0, int y0, int x1, int y1) { fills.push_back({c, x0, y0, x1, y1}); };
        previous_ = CurrentDrawTable;
        CurrentDrawTable = &table_;
        ResetLogbaseState();
    }
    void TearDown() override {
        CurrentDrawTable = previous_;
        ResetLogbaseState();
        ResetViewClip();
    }
    DrawTable table_{};
    DrawTable* previous_ = nullptr;
};

TEST_F(WipeTest, BandLineAndDotStepsOnAVgaTarget) {
    Logbase.width = 640;
    Logbase.height = 480;
    const int applied = PaletteApplyCount;
    ScreenWipeOut(0, 99);
    // Each of the 37 steps draws one fill and then clears and shows once, so all three counts
    // agree.
    ASSERT_EQ(fills.size(), 11u + 11u + 15u);
    EXPECT_EQ(shows, 37);
    EXPECT_EQ(clears, 37);
    // Bands are full width and centred on row 240; their half-height falls from 239 at the first
    // step to 4 at the eleventh.
    EXPECT_EQ(fills[0], (std::vector<int>{1, 0, 240 - 239, 639, 240 + 239}));
    EXPECT_EQ(fills[1], (std::vector<int>{1, 0, 240 - 216, 639, 240 + 216}));
    EXPECT_EQ(fills[10], (std::vector<int>{1, 0, 240 - 4, 639, 240 + 4}));
    // Line steps are one row tall at row 240, with a half-width about column 320 that falls from
    // 319 to 4; the dot steps follow, starting with the single pixel at the centre.
    EXPECT_EQ(fills[11], (std::vector<int>{1, 320 - 319, 240, 320 + 319, 241}));
    EXPECT_EQ(fills[21], (std::vector<int>{1, 320 - 4, 240, 320 + 4, 241}));
    EXPECT_EQ(fills[22], (std::vector<int>{1, 320, 240, 321, 241}));
    EXPECT_EQ(PaletteApplyCount - applied, 16);
    EXPECT_EQ(WorkingPalette.rgb[1][0], 58);
    EXPECT_EQ(WorkingPalette.rgb[1][2], 58);
    // The clip window and projection centre are left set for the 640 x 480 target.
    EXPECT_EQ(ClipWindow.right, 639);
    EXPECT_EQ(ProjectionCentre.y, 240);
}

TEST_F(WipeTest, OtherModesCountTheColourDownAndSmallTargetsEnd) {
    Logbase.width = 8;
    Logbase.height = 5;
    ScreenWipeOut(1, 40);
    // Steps of one row and one column: 4 band, 7 line, 15 dot steps.
    ASSERT_EQ(fills.size(), 4u + 7u + 15u);
    // Mode 1 starts at the colour passed in, 40, is one lower at the first line step and ends at
    // 25.
    EXPECT_EQ(fills[0][0], 40);
    EXPECT_EQ(fills[11][0], 39);
    EXPECT_EQ(fills.back()[0], 25);
}

TEST(ViewerDistance, MeasuresFromTheCameraEyeInUnitsOf256) {
    CameraEye = {1000 * 256, 0, 0};
    EXPECT_EQ(ViewerDistance({1000 * 256, 0, 0}), 0);
    const std::int32_t d = ViewerDistance({1000 * 256 + 300 * 256, 0, 0});
    EXPECT_EQ(d % 256, 0);
    EXPECT_NEAR(d, 300 * 256, 300 * 256 / 8);
    // Puts the eye back at the origin for later tests.
    CameraEye = {0, 0, 0};
}

}  // namespace
