// The screen-space services: line clipping, vertex projection, the corner
// arc, the matrix products, the translation points and the pixel read.
#include "render/services.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/memory.h"
#include "render/drawlist.h"
#include "render/logbase.h"
#include "render/viewclip.h"
#include "tests/support/fatal_throw.h"

namespace {

// Checks the screen-space services: 2D line clipping against the clip window, the fixed-point
// copies that SetClipWindow and SetProjectionCentre keep, vertex projection on either side of
// depth 2^23, the points of the corner arc, the two 3 x 3 matrix products, the range checks on
// translation points, and ShapeAddress. Each fixture sets the window, draw list or target it needs
// and resets it afterwards. This way the defaults checked by the ViewClip test (0..319 by 0..199,
// centre 159, 99) hold for every test.
struct Segment {
    std::int16_t x0, y0, x1, y1;
};

struct ClipCase {
    const char* what;
    Segment in;
    bool visible;
    // Compared only when the case is visible.
    Segment out;  // when visible
};

class Clip : public ::testing::Test {
protected:
    // The window edges are inclusive: 320 x 200 pixels.
    void SetUp() override { SetClipWindow(0, 319, 0, 199); }
    void TearDown() override { ResetViewClip(); }
};

TEST_F(Clip, SegmentsAgainstTheWindow) {
    const ClipCase cases[] = {
        {"the worked example: the new y comes from the far end", {-10, 0, 30, 40}, true, {0, 10, 30, 40}},
        {"the same with its ends swapped", {30, 40, -10, 0}, true, {30, 40, 0, 10}},
        {"inside: unchanged", {5, 6, 300, 190}, true, {5, 6, 300, 190}},
        {"on the inclusive edges", {0, 0, 319, 199}, true, {0, 0, 319, 199}},
        {"wholly left", {-50, 10, -1, 100}, false, {}},
        {"wholly above", {10, -40, 300, -1}, false, {}},
        {"wholly right", {320, 0, 400, 10}, false, {}},
        {"wholly below", {0, 200, 0, 300}, false, {}},
        {"vertical through top and bottom", {7, -100, 7, 500}, true, {7, 0, 7, 199}},
        {"horizontal through left and right", {-100, 50, 1000, 50}, true, {0, 50, 319, 50}},
        {"across the corner, outside it", {-20, 10, 10, -20}, false, {}},
        {"left move lands below", {-100, 150, 10, 300}, false, {}},
        {"four moves", {-160, -100, 480, 300}, true, {0, 0, 319, 199}},
        // 60000 wraps to -5536 in 16 bits: 30000 x -30000 / -5536 leaves no
        // 16-bit quotient, and the segment is rejected.
        {"quotient beyond 16 bits", {-30000, 0, 30000, 30000}, false, {}},
    };
    for (const ClipCase& c : cases) {
        Segment s = c.in;
        EXPECT_EQ(ClipLine2D(s.x0, s.y0, s.x1, s.y1), c.visible) << c.what;
        // The segment was already clipped in place by the call above and is clipped a second time
        // here. The comparison therefore also requires a clipped segment to come through a second
        // clip unchanged.
        if (!c.visible || !ClipLine2D(s.x0, s.y0, s.x1, s.y1)) continue;
        EXPECT_EQ((std::vector<int>{s.x0, s.y0, s.x1, s.y1}), (std::vector<int>{c.out.x0, c.out.y0, c.out.x1, c.out.y1}))
            << c.what;
    }
}

TEST_F(Clip, TheWindowIsComparedInItsLowSixteenBits) {
    // 0x10000 has low 16 bits of zero, so the left edge acts as 0 and x0 of -5 moves to 0.
    SetClipWindow(0x10000, 0x10000 + 100, 0, 50);  // left reads as 0
    Segment s{-5, 5, 10, 5};
    EXPECT_TRUE(ClipLine2D(s.x0, s.y0, s.x1, s.y1));
    EXPECT_EQ(s.x0, 0);
}

TEST(ViewClip, StartsAtThreeTwentyByTwoHundredAndKeepsSixteenSixteenCopies) {
    ResetViewClip();
    EXPECT_EQ((std::vector<int>{ClipWindow.left, ClipWindow.right, ClipWindow.top, ClipWindow.bottom}),
              (std::vector<int>{0, 319, 0, 199}));
    EXPECT_EQ(ProjectionCentre.x, 159);
    EXPECT_EQ(ProjectionCentre.y, 99);
    SetClipWindow(-2, 10, 3, 4);
    // The fixed copies move a quarter pixel (0x4000) inward from each edge.
    EXPECT_EQ(ClipWindow.fixedLeft, -2 * 65536 + 0x4000);
    EXPECT_EQ(ClipWindow.fixedRight, 10 * 65536 - 0x4000);
    EXPECT_EQ(ClipWindow.fixedTop, 3 * 65536 + 0x4000);
    EXPECT_EQ(ClipWindow.fixedBottom, 4 * 65536 - 0x4000);
    SetProjectionCentre(-1, 5);
    // The fixed centre sits at the middle of its pixel, half a pixel (0x8000) past the whole
    // coordinate.
    EXPECT_EQ(ProjectionCentre.fixedX, -65536 + 0x8000);
    EXPECT_EQ(ProjectionCentre.fixedY, 5 * 65536 + 0x8000);
    ResetViewClip();
}

// An address that is not the clipper's comes back unchanged.
TEST(ClipFault, NoAddressIsTheClippers) { EXPECT_EQ(ClipFaultResume(0x1234), 0x1234u); }

// ---- projection ------------------------------------------------------------------

class Projection : public ::testing::Test {
protected:
    void SetUp() override {
        ResetDrawList();
        // The centre in 16.16 fixed point is (160 << 16) + 0x8000, which the expected screen
        // values add in.
        SetProjectionCentre(160, 100);
    }
    void TearDown() override {
        ResetDrawList();
        ResetViewClip();
    }
    static ShapeVertex project(std::int32_t x, std::int32_t y, std::int32_t z) {
        ShapeVertex vertex{};
        vertex.x = x;
        vertex.y = y;
        vertex.z = z;
        ShapeVertex* list[] = {&vertex};
        ProjectShapeVertices(list, 1);
        return vertex;
    }
};

TEST_F(Projection, DepthsFromTwoToTheTwentyThirdDivideByAQuarterOfTheirBits) {
    const std::int32_t centre = (160 << 16) + 0x8000;
    // Below 2^23: x 256 x 65536 / z.
    ShapeVertex nearVertex = project(1000, -3, 0x7FFFFF);
    // 1000 * 256 * 65536 / 0x7FFFFF is just over 2000, so the quotient is 2000.
    EXPECT_EQ(nearVertex.screenX, static_cast<std::int32_t>(1000LL * (256 << 16) / 0x7FFFFF) + centre);
    EXPECT_EQ(nearVertex.screenX, 2000 + centre);
    EXPECT_EQ(nearVertex.screenY, -6 + (100 << 16) + 0x8000);
    // From 2^23: ((x x 256) / (z >> 8)) << 8, which loses the low bits.
    ShapeVertex farVertex = project(1000, -3, 0x800000);
    // 256000 / (0x800000 >> 8) = 256000 / 32768 = 7, and 7 << 8 = 1792. For y, -768 / 32768 is 0.
    EXPECT_EQ(farVertex.screenX, ((1000 * 256) / (0x800000 >> 8) << 8) + centre);
    EXPECT_EQ(farVertex.screenX, 1792 + centre);
    EXPECT_EQ(farVertex.screenY, 0 + (100 << 16) + 0x8000);
    EXPECT_TRUE(farVertex.flags & SV_PROJECTED);
}

TEST_F(Projection, NegativeDepthsTakeTheSecondFormAndZeroDoesNotDivide) {
    ShapeVertex behind = project(512, 0, -0x10000);
    // -0x10000 >> 8 = -256, so 512 * 256 / -256 = -512, which is then shifted left 8.
    EXPECT_EQ(behind.screenX, ((512 * 256) / (-0x10000 >> 8) << 8) + (160 << 16) + 0x8000);
    ShapeVertex atEye = project(1, 0, 0);
    // At depth 0, x is scaled without dividing: 1 * 256 * 65536 = 256 << 16.
    EXPECT_EQ(atEye.screenX, (256 << 16) + (160 << 16) + 0x8000);
}

TEST_F(Projection, ProjectedVerticesAreLeftAlone) {
    ShapeVertex a{}, b{};
    a.z = b.z = 0x10000;
    a.x = b.x = 100;
    a.flags = SV_PROJECTED;
    a.screenX = 42;
    ShapeVertex* list[] = {&a, &b};
    ProjectShapeVertices(list, 2);
    EXPECT_EQ(a.screenX, 42);
    EXPECT_NE(b.screenX, 0);
    // b was flagged by the first call, so the second call leaves the hand-set 7 as it is.
    b.screenX = 7;
    ProjectShapeVertices(list, 2);
    EXPECT_EQ(b.screenX, 7);
}

TEST_F(Projection, LargeScalesStayExact) {
    SetProjectionScale(1 << 20, 256);
    ShapeVertex vertex = project(0x40000000, 0, 0x400000);
    // 2^30 x 2^36 / 2^22 = 2^44, cut to 32 bits: 0.
    EXPECT_EQ(vertex.screenX, (160 << 16) + 0x8000);
}

// ---- corner arc ---------------------------------------------------------------------

std::uint32_t point(std::int16_t x, std::int16_t y) {
    // Packs x into the low half and y into the high half as unsigned 16-bit values, so negative
    // coordinates keep their two's-complement bits.
    return static_cast<std::uint16_t>(x) | static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16;
}

// The arc is filled as a polygon: into a target of the fixture's own, with
// the target in force before put back after.
class CornerArc : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = Logbase;
        Logbase.buffer = pixels_.data();
        Logbase.width = 320;
        Logbase.height = 200;
        // The row table must match the fixture's 320 x 200 buffer before the arc is filled.
        BuildRowTable(320, 200);
        SetClipWindow(0, 319, 0, 199);
    }
    void TearDown() override {
        Logbase = saved_;
        ResetViewClip();
    }
    LogbaseState saved_{};
    std::vector<std::uint8_t> pixels_ = std::vector<std::uint8_t>(320 * 200, 0);
};

TEST_F(CornerArc, RunsFromAToBWithTheLevelsPointCount) {
    const struct {
        int level;
        int points;
    } cases[] = {{2, 8}, {3, 14}};
    for (const auto& c : cases) {
        // A = (100, 50), B = (50, 100), and the third point is (100, 100). The level sets how many
        // points the arc gets: 8 at level 2 and 14 at level 3.
        DrawEllipseQuadrant(point(100, 50), point(50, 100), point(100, 100), c.level);
        ASSERT_EQ(EllipsePointCount, c.points);
        EXPECT_EQ(EllipsePoints[0][0], 100);
        EXPECT_EQ(EllipsePoints[0][1], 50);
        EXPECT_EQ(EllipsePoints[c.points - 1][0], 50);
        EXPECT_EQ(EllipsePoints[c.points - 1][1], 100);
        // The arc bulges towards K: every point lies within the square A O B K.
        for (int i = 0; i < c.points; ++i) {
            EXPECT_GE(EllipsePoints[i][0], 50) << i;
            EXPECT_GE(EllipsePoints[i][1], 50) << i;
            EXPECT_LE(EllipsePoints[i][0], 100) << i;
            EXPECT_LE(EllipsePoints[i][1], 100) << i;
        }
    }
}

// ---- matrices -------------------------------------------------------------------------

TEST(Matrices, ProductsKeepBitsTwentyFourToFiftyFive) {
    // 1 << 24 is 1.0 in this fixed point, so the identity returns m unchanged even for the extreme
    // entries.
    const std::int32_t one = 1 << 24;
    const std::int32_t identity[9] = {one, 0, 0, 0, one, 0, 0, 0, one};
    const std::int32_t m[9] = {1, -2, 3, 0x7FFFFFFF, -0x7FFFFFFF - 1, 5, 6, 7, 8};
    std::int32_t out[9];
    MultiplyMatrix(identity, m, out);
    EXPECT_EQ(std::vector<std::int32_t>(out, out + 9), std::vector<std::int32_t>(m, m + 9));
    MultiplyMatrixByTranspose(m, identity, out);
    EXPECT_EQ(std::vector<std::int32_t>(out, out + 9), std::vector<std::int32_t>(m, m + 9));
    // Three products of 2^62 sum to 3 x 2^62, past 64 bits: bits 24-55 are 0.
    const std::int32_t big[9] = {-0x7FFFFFFF - 1, -0x7FFFFFFF - 1, -0x7FFFFFFF - 1, 0, 0, 0, 0, 0, 0};
    MultiplyMatrixByTranspose(big, big, out);
    EXPECT_EQ(out[0], 0);
    // Entry 1 is 2^23 * -2 = -2^24, and -2^24 >> 24 = -1.
    const std::int32_t half[9] = {one / 2, 0, 0, 0, one / 2, 0, 0, 0, one / 2};
    MultiplyMatrix(half, m, out);
    EXPECT_EQ(out[1], -1) << "the shift is arithmetic";
}

// ---- translation points, pixels and shapes -----------------------------------------------

TEST(Translation, PointsWithinTheTextureAreKept) {
    // Index 25, x 255 and y 191 are accepted. The four calls below, one past each limit, each end
    // with a fatal message naming the index and the point.
    SetTranslationPoint(25, 255, 191);
    EXPECT_EQ(TranslationPoints[25].x, 255);
    EXPECT_EQ(TranslationPoints[25].y, 191);
    EXPECT_FATAL(SetTranslationPoint(26, 0, 0), "tran: invalid translation 26 (0,0)");
    EXPECT_FATAL(SetTranslationPoint(0, 256, 0), "tran: invalid translation 0 (256,0)");
    EXPECT_FATAL(SetTranslationPoint(0, 0, 192), "tran: invalid translation 0 (0,192)");
    EXPECT_FATAL(SetTranslationPoint(-1, 0, 0), "tran: invalid translation -1 (0,0)");
    std::uint8_t pair[2] = {10, 20};
    // Given nullptr, the setup returns 0, and translating then returns 0 and leaves the pair as it
    // was.
    EXPECT_EQ(SetupShapeTranslation(nullptr), 0);
    EXPECT_EQ(TranslateTexturePoint(pair), 0);
    EXPECT_EQ(pair[0], 10);
}

TEST(ShapeAddress, IsTheShapesMemoryBlock) {
    // The memory manager is started before the allocation and released afterwards.
    emmInit();
    EmmHandle handle = emmAlloc(8);
    EXPECT_EQ(ShapeAddress(handle), emmGetAdr(handle));
    emmRelease();
}

}  // namespace
