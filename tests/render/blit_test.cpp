// The 2D primitives on the 8-bit target: the 6 x 7 font and its clipping by
// the text window, transparent blits and tiles (also half outside the
// target, where nothing may be written past it), the row stretch and the
// sparkle noise.
#include "render/blit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/fixmath.h"
#include "render/logbase.h"
#include "render/textwin.h"
#include "render/viewclip.h"

namespace {

class BlitTest : public ::testing::Test {
protected:
    void SetUp() override { target(48, 24); }
    void TearDown() override {
        Logbase = savedLogbase_;
        TextWindow = savedWindow_;
        ResetViewClip();
    }
    void target(int w, int h, std::uint8_t fill = 0) {
        w_ = w;
        h_ = h;
        // Exactly the target's bytes: a write past it is a sanitizer error.
        pixels_.assign(static_cast<std::size_t>(w) * h, fill);
        Logbase.buffer = pixels_.data();
        BuildRowTable(w, h);
        Logbase.width = w;
        Logbase.height = h;
        SetTextWindow(0, w - 1, 0, h - 1);
    }
    std::uint8_t at(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * w_ + x]; }
    int count(std::uint8_t colour) const {
        return static_cast<int>(std::count(pixels_.begin(), pixels_.end(), colour));
    }
    // Bits set in a glyph's rows (its pixel count).
    static int glyphPixels(int entry) {
        int n = 0;
        for (std::uint8_t row : Font6x7[entry]) n += __builtin_popcount(row & 0xFE);
        return n;
    }

    int w_ = 0, h_ = 0;
    std::vector<std::uint8_t> pixels_;
    LogbaseState savedLogbase_ = Logbase;
    TextWindowRecord savedWindow_ = TextWindow;
};

TEST_F(BlitTest, GlyphRowsAreBitsFromTheLeft) {
    PrintFont6x7(9, 2, 3, "T");
    for (int k = 0; k < 7; ++k) EXPECT_EQ(at(2 + k, 3), k < 5 ? 9 : 0) << "top row of T, column " << k;
    for (int r = 1; r < 7; ++r) EXPECT_EQ(at(4, 3 + r), 9) << "stem row " << r;
    EXPECT_EQ(count(9), glyphPixels(20));
}

TEST_F(BlitTest, LowerCaseDrawsPunctuationAndDigits) {
    PrintFont6x7(5, 0, 0, "ap");  // 'a' & 63 = 33 ('!'), 'p' & 63 = 48 ('0')
    const auto lower = pixels_;
    std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{0});
    PrintFont6x7(5, 0, 0, "!0");
    EXPECT_EQ(pixels_, lower);
    EXPECT_EQ(Font6x7['A' & 63][0], 0x20);
    EXPECT_EQ(Font6x7[60][6], 0x90) << "the filler glyph";
}

TEST_F(BlitTest, TheWindowCutsCellsAndRows) {
    SetTextWindow(3, 20, 2, 10);
    // Cell 0 at 8 lies inside; cell 1 at 14 ends at the right edge (drawn
    // clipped); cell 2 starts at 20, the right edge: not drawn at all.
    PrintFont6x7(7, 8, 6, "HMB");
    for (int y = 0; y < h_; ++y) {
        EXPECT_EQ(at(20, y), 0) << "column 20 stays clear, row " << y;
        for (int x = 0; x < w_; ++x)
            if (at(x, y) != 0) {
                EXPECT_LE(y, 10) << "the glyphs straddle the bottom edge: rows to 10 only";
                EXPECT_GE(x, 3);
            }
    }
    EXPECT_EQ(at(8, 10), 7) << "H's left stem reaches the edge row";
    EXPECT_GT(count(7), 0);
    // A line wholly above or below the window draws nothing.
    std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{0});
    PrintFont6x7(7, 8, -6, "H");
    PrintFont6x7(7, 8, 11, "H");
    EXPECT_EQ(count(7), 0);
}

TEST_F(BlitTest, GlyphsHalfOffTheTargetKeepTheirInsidePixels) {
    SetTextWindow(-100, 100, -100, 100);
    Font6x7Colour = 4;
    DrawGlyph6x7(-3, -2, 8);  // H: columns 0 and 4, its bar on row 3
    DrawGlyph6x7(w_ - 3, h_ - 4, 8);
    DrawGlyph6x7Clipped(w_ - 2, 0, 8);
    EXPECT_EQ(at(1, 0), 4);
    EXPECT_EQ(at(0, 1), 4) << "the bar";
    EXPECT_EQ(at(w_ - 3, h_ - 1), 4);
    EXPECT_EQ(at(w_ - 1, h_ - 1), 4);
    EXPECT_EQ(at(w_ - 2, 0), 4);
}

TEST_F(BlitTest, SpriteBlitSkipsZeroAndIsCutToTheTarget) {
    std::vector<std::uint8_t> sheet(SPRITE_SHEET_WIDTH * 32, 0);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < SPRITE_SHEET_WIDTH; ++x)
            sheet[static_cast<std::size_t>(y) * SPRITE_SHEET_WIDTH + x] = (x + y) % 3 == 0 ? 0 : static_cast<std::uint8_t>(x + y);
    std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{200});
    BlitSpriteTransparent(sheet.data(), 10, 4, 8, 6, 5, 7);
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            const bool inside = x >= 5 && x < 13 && y >= 7 && y < 13;
            const int sx = x - 5 + 10, sy = y - 7 + 4;
            const int expected = inside && (sx + sy) % 3 != 0 ? sx + sy : 200;
            ASSERT_EQ(at(x, y), expected) << x << "," << y;
        }
    // Half outside on every side: only the target's pixels.
    std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{200});
    BlitSpriteTransparent(sheet.data(), 20, 8, 30, 20, -10, -6);
    BlitSpriteTransparent(sheet.data(), 20, 8, 30, 20, static_cast<std::int16_t>(w_ - 10), static_cast<std::int16_t>(h_ - 5));
    EXPECT_EQ(at(0, 0), (20 + 10 + 8 + 6) % 3 == 0 ? 200 : 20 + 10 + 8 + 6);
    EXPECT_EQ(at(w_ - 1, h_ - 1), (20 + 9 + 8 + 4) % 3 == 0 ? 200 : 20 + 9 + 8 + 4);
    BlitTransparent(sheet.data(), w_ - 4, -3, 40, 40, SPRITE_SHEET_WIDTH);
    EXPECT_EQ(at(w_ - 1, 0), (3 + 3) % 3 == 0 ? 200 : 6);
}

TEST_F(BlitTest, TilesAtThreeZoomsAndCutAtTheEdges) {
    std::vector<std::uint8_t> sheet(SPRITE_SHEET_WIDTH * 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < SPRITE_SHEET_WIDTH; ++x)
            sheet[static_cast<std::size_t>(y) * SPRITE_SHEET_WIDTH + x] = static_cast<std::uint8_t>(x + 16 * y);
    BlitTile16(sheet.data(), 1, 2);
    BlitTile16Half(sheet.data(), 20, 2);
    BlitTile16Quarter(sheet.data(), 30, 2);
    for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 16; ++j) ASSERT_EQ(at(1 + j, 2 + i), j + 16 * i);
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) ASSERT_EQ(at(20 + j, 2 + i), 2 * j + 16 * 2 * i) << "half " << i << "," << j;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) ASSERT_EQ(at(30 + j, 2 + i), 4 * j + 16 * 4 * i) << "quarter " << i << "," << j;
    EXPECT_EQ(at(28, 2), 0) << "the half tile is 8 wide";
    // Cut: the pixels on the target are the tile's own.
    BlitTile16(sheet.data(), w_ - 5, h_ - 3);
    EXPECT_EQ(at(w_ - 1, h_ - 1), 4 + 16 * 2);
    BlitTile16Half(sheet.data(), -3, -3);
    EXPECT_EQ(at(0, 0), 6 + 16 * 6);
    BlitTile16Quarter(sheet.data(), -100, 5);
}

TEST(StretchRows, SampleSourceAtStartPlusSteps) {
    const std::uint8_t source[8] = {10, 11, 12, 13, 14, 15, 16, 17};
    std::uint8_t out[6] = {};
    StretchRow(source, out, 0x8000, 5, 0x18000);  // 0.5, 2, 3.5, 5, 6.5
    const std::uint8_t expected[6] = {10, 12, 13, 15, 16, 0};
    EXPECT_TRUE(std::equal(out, out + 6, expected));
    // Steps wrap in 32 bits: a step of -1 texel from 7 walks back.
    StretchRow(source, out, 7u << 16, 3, 0xFFFF0000u);
    EXPECT_EQ(out[0], 17);
    EXPECT_EQ(out[2], 15);
}

TEST_F(BlitTest, SparkleMakes3733AttemptsOver640x480) {
    EXPECT_EQ(SparkleAttempts(640, 480), 3733);
    target(640, 480, 230);  // every pixel already bright: two draws an attempt
    SetClipWindow(0, 639, 0, 479);
    const std::uint32_t saved = RandomState;
    SetRandomSeed(0x2468ACE1u);
    DrawSparkleNoise();
    const std::uint32_t after = RandomState;
    SetRandomSeed(0x2468ACE1u);
    for (int i = 0; i < 2 * 3733; ++i) NextRandom();
    EXPECT_EQ(after, RandomState);
    EXPECT_EQ(count(230), 640 * 480);
    // Dark pixels become 224-238.
    target(64, 32, 10);
    SetClipWindow(0, 63, 0, 31);
    DrawSparkleNoise();
    int sparkles = 0;
    for (std::uint8_t p : pixels_) {
        if (p == 10) continue;
        ++sparkles;
        EXPECT_GE(p, 224);
        EXPECT_LE(p, 238);
    }
    EXPECT_GT(sparkles, 100);
    // A window without width draws and draws nothing.
    SetClipWindow(5, 4, 0, 31);
    const std::uint32_t before = RandomState;
    DrawSparkleNoise();
    EXPECT_EQ(RandomState, before);
    RandomState = saved;
}

}  // namespace
