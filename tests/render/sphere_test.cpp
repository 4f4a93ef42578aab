// Shaded spheres straight into an 8-bit target: the radius and window
// limits, the texture rectangle, the three colour functions, the texels of
// the equator and of longitude 0, the arcsine search, and a golden picture of
// three spheres in our day palette.
#include "render/sphere.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/fixmath.h"
#include "core/memory.h"
#include "render/fadetab.h"
#include "render/shapeint.h"
#include "render/viewclip.h"
#include "tests/render/day_palette.h"
#include "tests/support/golden.h"
#include "tests/support/swscreen.h"

namespace {

// The 64 x 64 target is small enough for painted() to scan every pixel after each draw.
constexpr int W = 64, H = 64;
// The colour that marks an untouched pixel: painted() counts every pixel that differs from it.
constexpr std::uint8_t BACKGROUND = 5 * 16 + 12;

class Spheres : public ::testing::Test {
protected:
    // Cleared to BACKGROUND so that any later difference must come from DrawSphere; tests that
    // draw twice refill it first.
    std::vector<std::uint8_t> pixels_ = std::vector<std::uint8_t>(W * H, BACKGROUND);
    // A full 256 x 256 page, of which rectangle() picks the part the sphere maps.
    std::vector<std::uint8_t> texture_ = std::vector<std::uint8_t>(256 * 256);
    SoftwareScreen screen_{pixels_.data(), W, H};
    // ShapeState is global; SetUp copies it here and TearDown puts it back, so no test leaks its
    // changes into the next.
    ShapeInterpreterState saved_{};

    void SetUp() override {
        BuildSineTables();
        saved_ = ShapeState;
        SetClipWindow(0, W - 1, 0, H - 1);
        // Row-major 3 x 3 matrix with 1 << 24 as one, so this is the identity rotation.
        const std::int32_t identity[9] = {1 << 24, 0, 0, 0, 1 << 24, 0, 0, 0, 1 << 24};
        std::memcpy(ShapeObjectMatrix, identity, sizeof identity);
        // Texel (row, column) = 16 + row / 4 x 16 + column / 4 within a 64 x 64 rectangle.
        for (int v = 0; v < 256; ++v)
            for (int u = 0; u < 256; ++u) texture_[v * 256 + u] = static_cast<std::uint8_t>(16 + (v / 8) * 16 % 192 + u / 8 % 16);
        // The sphere reads texels through these two globals; TearDown clears them again.
        ShapeTextureBase = texture_.data();
        ShapeTextureBytes = static_cast<std::uint32_t>(texture_.size());
        // Default rectangle: the top-left 64 x 64 corner of the page.
        rectangle(0, 0, 63, 63);
        // Reset before init so every test starts from freshly built fade tables, whatever the last
        // one built.
        fadetabReset();
        fadetabInit();
    }
    void TearDown() override {
        fadetabReset();
        ShapeState = saved_;
        ShapeTextureBase = nullptr;
        ShapeTextureBytes = 0;
    }
    // Corners are stored as whole texels times 128, e.g. 63 becomes 8064 and 255 becomes 32640,
    // the largest that fits an int16.
    static void rectangle(int ua, int va, int ub, int vb) {
        ShapeTexCoords[0][0] = static_cast<std::int16_t>(ua << 7);
        ShapeTexCoords[0][1] = static_cast<std::int16_t>(va << 7);
        ShapeTexCoords[1][0] = static_cast<std::int16_t>(ub << 7);
        ShapeTexCoords[1][1] = static_cast<std::int16_t>(vb << 7);
    }
    // Screen positions are 16.16 fixed point, e.g. x 32 becomes 0x200000; the vertex's other
    // fields stay zero.
    void draw(int x, int y, int r, int mode) {
        ShapeVertex v{};
        v.screenX = x << 16;
        v.screenY = y << 16;
        DrawSphere(v, r, mode);
    }
    int painted() const {
        return static_cast<int>(std::count_if(pixels_.begin(), pixels_.end(), [](std::uint8_t p) { return p != BACKGROUND; }));
    }
    std::uint8_t at(int x, int y) const { return pixels_[y * W + x]; }
};

// A size of r draws a radius of r - 1, as the messages show: r 4 draws nothing and r 5 covers rows
// and columns 28 to 36.
TEST_F(Spheres, RadiusAndWindowLimits) {
    draw(32, 32, 4, 0);
    EXPECT_EQ(painted(), 0) << "r 4 is a radius of 3: nothing";
    draw(32, 32, 5, 0);
    EXPECT_GT(painted(), 0);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (at(x, y) != BACKGROUND) {
                EXPECT_LE(std::abs(x - 32), 4);
                EXPECT_LE(std::abs(y - 32), 4) << "rows -4 to 4";
            }
    EXPECT_NE(at(32, 28), BACKGROUND);
    EXPECT_NE(at(32, 36), BACKGROUND);
    std::fill(pixels_.begin(), pixels_.end(), BACKGROUND);
    // r 10 gives radius 9, so from x 9 the square reaches x 0, the window's left edge.
    draw(9, 32, 10, 0);  // the square's left edge on the window's
    EXPECT_GT(painted(), 0);
    std::fill(pixels_.begin(), pixels_.end(), BACKGROUND);
    // Its edge at x -1: the whole sphere is refused rather than clipped.
    draw(8, 32, 10, 0);
    EXPECT_EQ(painted(), 0) << "one pixel out: nothing at all";
    // The window now covers far more than the target, so the refusal of a square reaching x -6
    // must come from the target's own bounds.
    SetClipWindow(-100, 200, -100, 200);
    draw(3, 32, 10, 0);
    EXPECT_EQ(painted(), 0) << "inside the window but past the target";
}

TEST_F(Spheres, TextureRectangleInsideItsPage) {
    struct Case {
        int ua, va, ub, vb;
        bool drawn;
    } cases[] = {{0, 0, 63, 63, true}, {10, 10, 9, 20, false}, {200, 0, 255, 255, true}, {200, 0, 300, 10, false}};
    for (const Case& c : cases) {
        std::fill(pixels_.begin(), pixels_.end(), BACKGROUND);
        rectangle(c.ua, c.va, c.ub, c.vb);
        draw(32, 32, 10, 0);
        EXPECT_EQ(painted() > 0, c.drawn) << c.ua << "," << c.va << " " << c.ub << "," << c.vb;
    }
}

TEST_F(Spheres, ColourModes) {
    // Texels 0 in the left half of the rectangle, 70 in the right.
    for (int v = 0; v < 64; ++v)
        for (int u = 0; u < 64; ++u) texture_[v * 256 + u] = u < 32 ? 0 : 70;
    // Mode -1 leaves texel 0 unwritten, so only the right half paints.
    draw(32, 32, 10, -1);
    EXPECT_GT(painted(), 0);
    // 19 = 2 x 9 + 1 is the bounding square's side; half the disc must stay well under three
    // quarters of its 361 pixels.
    EXPECT_LT(painted(), 19 * 19 * 3 / 4) << "texel 0 leaves the background";
    // Mode 3 blends through fade table 2: texel 70 lies past its 64 rows, written plainly.
    std::vector<std::uint8_t> palette(768);
    // A grey ramp: entry i has all three channels at i / 4.
    for (int i = 0; i < 256; ++i) palette[3 * i] = palette[3 * i + 1] = palette[3 * i + 2] = static_cast<std::uint8_t>(i / 4);
    fadetabBuild(palette.data(), 2);
    for (int v = 0; v < 64; ++v)
        for (int u = 0; u < 64; ++u) texture_[v * 256 + u] = u < 32 ? 9 : 70;
    std::fill(pixels_.begin(), pixels_.end(), BACKGROUND);
    draw(32, 32, 10, 3);
    const std::uint8_t* table = fadetabTable(2);
    bool blended = false, plain = false;
    for (std::uint8_t p : pixels_) {
        // A blended pixel is texel 9 looked up over the background: row 9, column BACKGROUND of
        // table 2.
        if (p == table[9 * 256 + BACKGROUND]) blended = true;
        if (p == 70) plain = true;
    }
    EXPECT_TRUE(blended);
    EXPECT_TRUE(plain);
    std::fill(pixels_.begin(), pixels_.end(), BACKGROUND);
    draw(32, 32, 10, 13);
    EXPECT_NE(std::find(pixels_.begin(), pixels_.end(), 9), pixels_.end()) << "mode 13 has no fade table: plain";
}

TEST_F(Spheres, EquatorAndLongitudeZeroTexels) {
    // Judging by the messages, 64 is the width and 32 the height of the map, so the equator is row
    // 16 and longitude 0 is column 32.
    SphereSetTexture(texture_.data(), 64, 32);
    SphereSetMode(0);
    Sphere.radius = 10;
    // The left end of row 0 under the identity matrix: the equator, longitude one half turn.
    std::uint8_t target = 0;
    // x is the radius times 32768, pointing straight left.
    const std::int32_t left[3] = {-10 * 32768, 0, 0};
    Sphere.colour(&target, left);
    EXPECT_EQ(target, texture_[16 * 256 + 0]) << "row height / 2, column 0";
    const std::int32_t front[3] = {10 * 32768, 0, 0};
    Sphere.colour(&target, front);
    EXPECT_EQ(target, texture_[16 * 256 + 32]) << "longitude 0: column width / 2";
}

TEST_F(Spheres, ArcsinFromTheTable) {
    // The result counts a full turn as 0x10000 and is offset by 0x10000, so sin 0 gives 0x10000
    // and the ends give plus and minus a quarter turn, 0x4000.
    EXPECT_EQ(ArcsinFromTable(0), 0x10000);
    EXPECT_NEAR(ArcsinFromTable(32767), 0x14000, 8);
    EXPECT_NEAR(ArcsinFromTable(-32767), 0xC000, 8);
    // A twelfth of 0x10000 is 5461.3, that is 0x1555.
    EXPECT_NEAR(ArcsinFromTable(16383), 0x10000 + 0x1555, 16) << "arcsin 1/2: a twelfth of a turn";
}

TEST_F(Spheres, ThreeSpheresGolden) {
    // The pattern page comes from the built data tree; the size check below stops the test if it
    // is missing or short.
    const std::vector<std::uint8_t> page = [] {
        std::ifstream in(std::string(Q71_BINARY_DIR) + "/spr/sampler/pattern.raw", std::ios::binary);
        return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }();
    ASSERT_EQ(page.size(), 256u * 256u) << "the sampler's pattern of the data tree";
    std::copy(page.begin(), page.end(), texture_.begin());
    draw(16, 16, 14, 0);
    // Turned a quarter about the viewing axis.
    const std::int32_t turned[9] = {0, -(1 << 24), 0, 1 << 24, 0, 0, 0, 0, 1 << 24};
    std::memcpy(ShapeObjectMatrix, turned, sizeof turned);
    draw(46, 18, 16, -1);
    // Keeps the x axis and swaps y and z with a sign: a quarter tilt about x.
    const std::int32_t tilted[9] = {1 << 24, 0, 0, 0, 0, -(1 << 24), 0, 1 << 24, 0};
    std::memcpy(ShapeObjectMatrix, tilted, sizeof tilted);
    draw(30, 46, 17, 0);
    const std::vector<std::uint32_t> palette = dayPalette();
    std::vector<std::uint32_t> rgb(pixels_.size());
    // Each 8-bit pixel becomes its day-palette colour so it can be compared with the stored
    // picture.
    for (std::size_t i = 0; i < pixels_.size(); ++i) rgb[i] = palette[pixels_[i]];
    EXPECT_TRUE(matchesGolden("tests/render/golden/spheres.png", rgb.data(), W, H));
}

}  // namespace
