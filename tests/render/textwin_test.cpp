// The text window's sprite blit and small glyphs on a 32 x 16 target: frame
// placement, window edges (right and bottom inside for sprites, outside for
// glyphs) and a window larger than the target.
#include "render/textwin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "render/logbase.h"

namespace {

class TextWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetLogbaseState();
        std::fill(std::begin(pixels_), std::end(pixels_), 0);
        Logbase.buffer = pixels_;
        Logbase.width = 32;
        Logbase.height = 16;
        BuildRowTable(32, 16);
        SetTextWindow(0, 31, 0, 15);
    }
    void TearDown() override {
        ResetLogbaseState();
        SetTextWindow(0, 319, 0, 199);
    }
    int count() const { return static_cast<int>(std::count_if(std::begin(pixels_), std::end(pixels_), [](auto p) { return p != 0; })); }
    std::uint8_t at(int x, int y) const { return pixels_[y * 32 + x]; }
    std::uint8_t pixels_[32 * 16];
};

// One frame W = 2 (4 pixels wide), H = 2: plane p, row r holds value 10 * r + p + 1.
std::vector<std::uint8_t> spriteSet() {
    std::vector<std::uint8_t> set = {1, 3, 0, 2, 2};
    for (int plane = 0; plane < 4; ++plane)
        for (int row = 0; row < 2; ++row) set.push_back(static_cast<std::uint8_t>(10 * row + plane + 1));
    return set;
}

TEST_F(TextWindowTest, SpriteFramesArePlacedByPlanesAroundThePoint) {
    const std::vector<std::uint8_t> set = spriteSet();
    BlitSprite(set.data(), 0, 10, 5);  // columns 8-11, rows 4-5
    EXPECT_EQ(count(), 8);
    EXPECT_EQ(at(8, 4), 1);
    EXPECT_EQ(at(11, 4), 4);
    EXPECT_EQ(at(9, 5), 12);
    BlitSprite(set.data(), 1, 20, 5);  // no such frame
    EXPECT_EQ(count(), 8);
}

TEST_F(TextWindowTest, SpriteRightEdgeOnTheWindowStillDrawsThatColumn) {
    const std::vector<std::uint8_t> set = spriteSet();
    SetTextWindow(0, 11, 0, 4);
    BlitSprite(set.data(), 0, 10, 5);
    EXPECT_EQ(count(), 4);  // row 5 is below the window
    EXPECT_EQ(at(11, 4), 4);
    // A window larger than the target: only the target's pixels are written.
    SetTextWindow(-100, 500, -100, 500);
    std::fill(std::begin(pixels_), std::end(pixels_), 0);
    BlitSprite(set.data(), 0, 32, 16);  // columns 30-33, rows 15-16
    EXPECT_EQ(count(), 2);
    BlitSprite(set.data(), 0, 0, 0);  // columns -2..1, rows -1..0
    EXPECT_EQ(count(), 4);
}

TEST(SpriteSetCheck, OnlyAWholeSetPasses) {
    const std::vector<std::uint8_t> whole = spriteSet();
    std::vector<std::uint8_t> twoFrames = whole;
    twoFrames[0] = 2;
    twoFrames.insert(twoFrames.begin() + 3, {5, 0});  // frame 0 moves to 5, frame 1 at 5 as well
    twoFrames[1] = 5;
    std::vector<std::uint8_t> secondPastEnd = twoFrames;
    secondPastEnd[3] = 200;
    const struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::size_t cut;  // bytes taken off the end
        bool whole;
    } cases[] = {
        {"one whole frame", whole, 0, true},
        {"two frames sharing their pixels", twoFrames, 0, true},
        {"the last plane a byte short", whole, 1, false},
        {"only the head", whole, 8, false},
        {"no frame", {0}, 0, false},
        {"empty", {}, 0, false},
        {"offsets cut off", {2, 5, 0}, 0, false},
        {"a frame offset past the end", secondPastEnd, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IsSpriteSetWhole(c.bytes.data(), c.bytes.size() - c.cut), c.whole);
    }
}

TEST_F(TextWindowTest, SmallGlyphEdgesAreOutside) {
    const std::uint8_t glyph[] = {3, 2, 0xE0, 0xA0};  // 3 x 2: ### / #.#
    struct Case {
        const char* name;
        int x, y, pixels;
    };
    SetTextWindow(4, 20, 2, 10);
    const Case cases[] = {{"inside", 6, 4, 5},         {"starting at x1", 20, 4, 0}, {"ending at x0", 1, 4, 0},
                          {"last column at x1 - 1", 18, 4, 3}, {"first row at y0 - 1", 6, 1, 2},
                          {"starting at y1", 6, 10, 0}};
    for (const Case& c : cases) {
        std::fill(std::begin(pixels_), std::end(pixels_), 0);
        DrawSmallGlyph(9, c.x, c.y, glyph);
        EXPECT_EQ(count(), c.pixels) << c.name;
    }
    SetTextWindow(-50, 100, -50, 100);
    std::fill(std::begin(pixels_), std::end(pixels_), 0);
    DrawSmallGlyph(9, 30, 15, glyph);
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(at(30, 15), 9);
}

}  // namespace
