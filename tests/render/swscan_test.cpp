// Scan conversion of the software drawing set and its flat and shaded spans:
// the scan preparation (half added, top and bottom vertices, ties, the
// doubled list), the spans each edge mode hands a recording span routine
// (affine, flat depth, perspective; the bottom line and its exact u and v;
// no last line; the near threshold), polygons touching or crossing the view
// window and the target, and the pixels FlatSpan and ShadedSpan write.
#include "render/swscan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "render/logbase.h"
#include "render/shapeint.h"
#include "render/spans.h"
#include "render/viewclip.h"

namespace {

struct Recorded {
    int row, xl, xr;
    SpanEdge left, right;
};
std::vector<Recorded> spans;

void recordSpan() { spans.push_back({SpanLeft.y >> 16, SpanLeft.x >> 16, SpanRight.x >> 16, SpanLeft, SpanRight}); }

constexpr int W = 64, H = 48;

class ScanTest : public ::testing::Test {
protected:
    void SetUp() override {
        spans.clear();
        pixels_.assign(static_cast<std::size_t>(W) * H, 0);
        savedLogbase_ = Logbase;
        savedState_ = ShapeState;
        Logbase.buffer = pixels_.data();
        BuildRowTable(W, H);
        Logbase.width = W;
        Logbase.height = H;
        ResetViewClip();
        SetClipWindow(0, W - 1, 0, H - 1);
        ShapeState.colourRow = nullptr;
        ShapeState.polygonColour = 9;
    }
    void TearDown() override {
        Logbase = savedLogbase_;
        ShapeState = savedState_;
        ResetViewClip();
    }

    // A polygon of pixel corners (16.16 positions), u, v and shade flagged.
    RasterPolygon& polygon(std::initializer_list<std::array<std::int32_t, 2>> corners, SpanRoutine span = recordSpan) {
        int i = 0;
        for (const auto& c : corners) {
            ShapeVertex& v = vertices_[i];
            v = {};
            v.screenX = c[0] * 0x10000;
            v.screenY = c[1] * 0x10000;
            v.z = 0x4000000;
            v.flags = SV_PROJECTED | SV_TEXTURE | SV_SHADE;
            list_.vertex[i] = &v;
            ++i;
        }
        list_.count = i;
        polygon_ = {};
        polygon_.list = &list_;
        polygon_.firstSpan = span;
        polygon_.secondSpan = span;
        return polygon_;
    }
    std::uint8_t pixel(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * W + x]; }
    int count(std::uint8_t colour) const {
        int n = 0;
        for (std::uint8_t p : pixels_) n += p == colour;
        return n;
    }

    std::vector<std::uint8_t> pixels_;
    LogbaseState savedLogbase_{};
    ShapeInterpreterState savedState_{};
    ShapeVertex vertices_[POLY_LIST_CAPACITY]{};
    VertexList list_{};
    RasterPolygon polygon_{};
};

TEST_F(ScanTest, PreparationAddsAHalfFindsTopAndBottomAndDoublesTheList) {
    RasterPolygon& p = polygon({{10, 5}, {20, 5}, {20, 30}, {4, 30}});
    vertices_[1].u = 0x7FFFFFFF;  // the half wraps at 32 bits
    vertices_[2].shade = 3 << 16;
    PrepareScan(p);
    EXPECT_EQ(p.top, 0) << "the first of two vertices on the top row";
    EXPECT_EQ(p.bottom, 2) << "of two bottom vertices the one with the larger x";
    EXPECT_EQ(p.minY, 5 << 16);
    EXPECT_EQ(p.maxY, 30 << 16);
    EXPECT_EQ(vertices_[0].u, 0x8000);
    EXPECT_EQ(vertices_[0].v, 0x8000);
    EXPECT_EQ(vertices_[1].u, static_cast<std::int32_t>(0x80007FFFu));
    EXPECT_EQ(vertices_[2].shade, (3 << 16) + 0x8000);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(list_.vertex[4 + i], list_.vertex[i]);
}

TEST_F(ScanTest, BottomTiesTakeTheLaterVertexOfEqualXAndABottomAtZeroIsStoredAsCount) {
    struct Case {
        std::initializer_list<std::array<std::int32_t, 2>> corners;
        int top, bottom;
    };
    const Case cases[] = {
        {{{5, 20}, {9, 2}, {5, 20}}, 1, 2},   // equal x and y: the later one
        {{{9, 20}, {4, 2}, {3, 20}}, 1, 3},   // bottom at index 0 stored as count
        {{{9, 20}, {4, 2}, {12, 20}}, 1, 2},  // larger x wins
        {{{4, 2}, {9, 2}, {7, 9}}, 0, 2},     // top tie: the first
    };
    for (const Case& c : cases) {
        RasterPolygon& p = polygon(c.corners);
        PrepareScan(p);
        EXPECT_EQ(p.top, c.top);
        EXPECT_EQ(p.bottom, c.bottom);
    }
}

TEST_F(ScanTest, CountsTheListCannotHoldTwiceAreLeftAlone) {
    RasterPolygon& p = polygon({{1, 1}, {5, 9}});
    p.top = -7;
    PrepareScan(p);
    EXPECT_EQ(p.top, -7);
    EXPECT_EQ(vertices_[0].u, 0);
    ScanPolygon(p);
    EXPECT_TRUE(spans.empty());
}

TEST_F(ScanTest, AffineTriangleSpansEveryRowAndTheBottomLine) {
    RasterPolygon& p = polygon({{10, 10}, {20, 20}, {0, 20}});
    PrepareScan(p);
    ScanPolygon(p);
    ASSERT_EQ(spans.size(), 11u);
    for (int k = 0; k <= 10; ++k) {
        EXPECT_EQ(spans[k].row, 10 + k);
        EXPECT_EQ(spans[k].xl, 10 - k);
        EXPECT_EQ(spans[k].xr, 10 + k);
    }
}

TEST_F(ScanTest, NoLastLineStopsAboveTheBottomRow) {
    RasterPolygon& p = polygon({{10, 10}, {20, 20}, {0, 20}});
    PrepareScan(p);
    ScanPolygonNoLastLine(p);
    ASSERT_EQ(spans.size(), 10u);
    EXPECT_EQ(spans.back().row, 19);
}

TEST_F(ScanTest, APolygonWithinOneScanlineDrawsNothing) {
    RasterPolygon& p = polygon({{3, 7}, {30, 7}, {12, 7}});
    vertices_[1].screenY += 0xFFFF;  // same integer row
    PrepareScan(p);
    ScanPolygon(p);
    EXPECT_TRUE(spans.empty());
}

TEST_F(ScanTest, AffineEdgesStepUVAndShadeAndTheBottomLineTakesTheEndsUV) {
    RasterPolygon& p = polygon({{8, 0}, {16, 8}, {0, 8}});
    // Left edge v0 -> v2, right edge v0 -> v1.
    vertices_[0].u = 0;
    vertices_[2].u = 100 << 16;
    vertices_[1].u = 37 << 16;
    vertices_[0].v = 5 << 16;
    vertices_[2].v = 5 << 16;
    vertices_[1].v = -(11 << 16);
    vertices_[0].shade = 0;
    vertices_[2].shade = 8 << 16;
    vertices_[1].shade = 16 << 16;
    vertices_[2].u += 3;  // a remainder that the 8 steps do not reach
    PrepareScan(p);
    ScanPolygon(p);
    ASSERT_EQ(spans.size(), 9u);
    const std::int32_t du = ((100 << 16) + 3) / 8;
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(spans[k].left.u, 0x8000 + k * du) << k;
        EXPECT_EQ(spans[k].left.shade, 0x8000 + k * 0x10000) << k;
        EXPECT_EQ(spans[k].right.shade, 0x8000 + k * 0x20000) << k;
        EXPECT_EQ(spans[k].right.v, 5 * 0x10000 + 0x8000 - k * 0x20000) << k;
    }
    EXPECT_EQ(spans[8].left.u, (100 << 16) + 3 + 0x8000) << "the bottom line takes the end vertices' u";
    EXPECT_EQ(spans[8].right.u, (37 << 16) + 0x8000);
    EXPECT_EQ(spans[8].right.v, -(11 << 16) + 0x8000);
}

TEST_F(ScanTest, VerticesWithoutTextureOrShadeKeepTheirValuesAlongTheEdge) {
    RasterPolygon& p = polygon({{8, 0}, {16, 8}, {0, 8}});
    for (ShapeVertex& v : vertices_) v.flags = SV_PROJECTED;
    vertices_[2].u = 100 << 16;
    vertices_[2].shade = 100 << 16;
    PrepareScan(p);
    ScanPolygon(p);
    ASSERT_EQ(spans.size(), 9u);
    EXPECT_EQ(spans[4].left.u, 0x8000);
    EXPECT_EQ(spans[4].left.shade, 0x8000);
}

TEST_F(ScanTest, UVAndShadeWrapAtThirtyTwoBits) {
    RasterPolygon& p = polygon({{8, 0}, {16, 4}, {0, 4}});
    vertices_[0].u = 0x7FFF0000;
    vertices_[2].u = -0x7FFF0000;  // a difference beyond 31 bits: steps of -0x3FFF8000
    PrepareScan(p);
    ScanPolygon(p);
    ASSERT_EQ(spans.size(), 5u);
    const std::uint32_t start = 0x7FFF0000u + 0x8000u;
    const std::uint32_t step = static_cast<std::uint32_t>(-0x3FFF8000);
    EXPECT_EQ(static_cast<std::uint32_t>(spans[3].left.u), start + 3u * step);
}

TEST_F(ScanTest, TheNearThresholdIsInclusive) {
    struct Case {
        std::int32_t z;
        int nearFlag;
    };
    for (const Case c : {Case{SCAN_NEAR_DEPTH, 1}, Case{SCAN_NEAR_DEPTH + 1, 0}, Case{0x10000, 1}}) {
        RasterPolygon& p = polygon({{8, 0}, {16, 8}, {0, 8}});
        vertices_[0].z = vertices_[1].z = SCAN_NEAR_DEPTH + 0x100000;
        vertices_[2].z = c.z;
        PrepareScan(p);
        ScanPolygonNearTest(p);
        EXPECT_EQ(p.nearFlag, c.nearFlag) << std::hex << c.z;
    }
}

TEST_F(ScanTest, NearPolygonsUseTheSecondSpanRoutine) {
    static int first = 0, second = 0;
    first = second = 0;
    RasterPolygon& p = polygon({{8, 0}, {16, 8}, {0, 8}});
    p.firstSpan = [] { ++first; };
    p.secondSpan = [] { ++second; };
    PrepareScan(p);
    p.nearFlag = 1;
    ScanPolygon(p);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 9);
}

TEST_F(ScanTest, FlatDepthModeStepsUAffinelyAndCarriesTheDepth) {
    // Every z has the same integer part: affine u, depth through 1/z.
    RasterPolygon& p = polygon({{8, 0}, {16, 8}, {0, 8}});
    vertices_[0].z = 0x1230000;
    vertices_[1].z = 0x123FFFF;
    vertices_[2].z = 0x1238000;
    vertices_[2].u = 80 << 16;
    p.nearFlag = 1;
    PrepareScan(p);
    ScanPolygon(p);
    ASSERT_EQ(spans.size(), 9u);
    EXPECT_EQ(spans[0].left.depth, 0x1230000);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(spans[k].left.u, 0x8000 + k * (10 << 16)) << k;
    // 1/z stepped in single precision: the depth follows the hyperbola.
    const double t = 4.0 / 8.0;
    const double expected = 1.0 / (1.0 / 0x1230000 + t * (1.0 / 0x1238000 - 1.0 / 0x1230000));
    EXPECT_NEAR(spans[4].left.depth, expected, 8.0);
}

TEST_F(ScanTest, PerspectiveModeInterpolatesUOverZ) {
    RasterPolygon& p = polygon({{8, 0}, {16, 16}, {0, 16}});
    vertices_[0].z = 0x100000;  // left edge from z = 16 to z = 64 units
    vertices_[2].z = 0x400000;
    vertices_[1].z = 0x100000;
    vertices_[0].u = 0;
    vertices_[2].u = 64 << 16;
    p.nearFlag = 1;
    PrepareScan(p);
    ScanPolygon(p);
    ASSERT_EQ(spans.size(), 17u);
    const double u0 = 0x8000, u1 = (64 << 16) + 0x8000, z0 = 0x100000, z1 = 0x400000;
    for (int k : {1, 4, 8, 12}) {
        const double t = k / 16.0;
        const double invZ = 1 / z0 + t * (1 / z1 - 1 / z0);
        const double u = (u0 / z0 + t * (u1 / z1 - u0 / z0)) / invZ;
        EXPECT_NEAR(spans[k].left.u, u, 64.0) << "row " << k;
        EXPECT_NEAR(spans[k].left.depth, 1 / invZ, 4.0) << "row " << k;
    }
    // Halfway down the left edge the texture is well short of halfway.
    EXPECT_LT(spans[8].left.u, 20 << 16);
    EXPECT_EQ(spans[16].left.u, (64 << 16) + 0x8000) << "the bottom line takes the end's u exactly";
}

TEST_F(ScanTest, ANearPolygonWithADepthOfZeroOrLessIsDropped) {
    RasterPolygon& p = polygon({{8, 0}, {16, 8}, {0, 8}});
    vertices_[1].z = 0;
    p.nearFlag = 1;
    PrepareScan(p);
    ScanPolygon(p);
    EXPECT_TRUE(spans.empty());
}

TEST_F(ScanTest, TouchingTheWindowIsDrawnCrossingItIsNot) {
    SetClipWindow(10, 40, 5, 30);
    struct Case {
        std::initializer_list<std::array<std::int32_t, 2>> corners;
        bool drawn;
    };
    const Case cases[] = {
        {{{10, 5}, {40, 30}, {10, 30}}, true},   // touches left, top, right, bottom exactly
        {{{20, 4}, {30, 20}, {12, 20}}, false},  // top row above the window
        {{{20, 6}, {30, 31}, {12, 31}}, false},  // bottom row below it
        {{{20, 6}, {30, 20}, {9, 20}}, false},   // a column left of it
        {{{20, 6}, {41, 20}, {12, 20}}, false},  // a column right of it
    };
    for (const Case& c : cases) {
        spans.clear();
        RasterPolygon& p = polygon(c.corners);
        PrepareScan(p);
        ScanPolygon(p);
        EXPECT_EQ(!spans.empty(), c.drawn);
    }
}

TEST_F(ScanTest, AWindowLargerThanTheTargetDrawsNothingOutsideIt) {
    SetClipWindow(-100, 500, -100, 500);
    RasterPolygon& p = polygon({{30, -20}, {200, 100}, {-50, 100}}, FlatSpan);
    PrepareScan(p);
    ScanPolygon(p);
    EXPECT_EQ(count(9), 0);
    RasterPolygon& q = polygon({{0, 0}, {W - 1, 0}, {W - 1, H - 1}, {0, H - 1}}, FlatSpan);
    PrepareScan(q);
    ScanPolygon(q);
    EXPECT_EQ(count(9), W * H) << "the whole target, to its last row and column";
}

TEST_F(ScanTest, FlatSpanWritesOnePixelForEqualEndsAndNoneWhenCrossed) {
    struct Case {
        int xl, xr, pixels;
    };
    for (const Case c : {Case{5, 5, 1}, Case{5, 4, 0}, Case{0, W - 1, W}, Case{-5, 3, 4}, Case{60, 90, 4}}) {
        std::fill(pixels_.begin(), pixels_.end(), 0);
        SpanLeft = {c.xl * 0x10000 + 0xFFFF, 3 << 16, 0, 0, 0, 0};
        SpanRight = {c.xr * 0x10000, 0, 0, 0, 0, 0};
        FlatSpan();
        EXPECT_EQ(count(9), c.pixels) << c.xl << ".." << c.xr;
        if (c.pixels > 0) {
            EXPECT_EQ(pixel(std::max(c.xl, 0), 3), 9);
        }
    }
    SpanLeft.y = H << 16;  // a row below the target
    SpanLeft.x = 0;
    std::fill(pixels_.begin(), pixels_.end(), 0);
    FlatSpan();
    EXPECT_EQ(count(9), 0);
}

TEST_F(ScanTest, ShadedSpanStepsTheShadeThroughTheColourRow) {
    std::uint8_t row[256];
    for (int i = 0; i < 256; ++i) row[i] = static_cast<std::uint8_t>(255 - i);
    ShapeState.colourRow = row;
    SpanLeft = {10 << 16, 2 << 16, 0, 0, 4 << 16, 0};
    SpanRight = {14 << 16, 0, 0, 0, (8 << 16) + 0x8000, 0};
    ShadedSpan();
    // ds = 0x48000 / 4 = 0x12000: shades 4.0, 5.125, 6.25, 7.375, 8.5.
    const int expected[] = {4, 5, 6, 7, 8};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(pixel(10 + i, 2), 255 - expected[i]) << i;
    EXPECT_EQ(pixel(9, 2), 0);
    EXPECT_EQ(pixel(15, 2), 0);
    // Equal or crossed ends write nothing.
    SpanRight.x = SpanLeft.x;
    SpanLeft.y = 3 << 16;
    ShadedSpan();
    EXPECT_EQ(pixel(10, 3), 0);
}

TEST_F(ScanTest, ShadedSpanCutAtTheTargetKeepsItsShades) {
    ShapeState.colourRow = nullptr;  // identity
    SpanLeft = {-4 << 16, 1 << 16, 0, 0, 0, 0};
    SpanRight = {4 << 16, 0, 0, 0, 8 << 16, 0};
    ShadedSpan();
    EXPECT_EQ(pixel(0, 1), 4);
    EXPECT_EQ(pixel(4, 1), 8);
}

// ShadedSpan against the plain rule, pixel by pixel, on a 400-pixel target:
// rising and falling shades through the wrap of the colour index and of the
// 32-bit shade, steps up to and past one colour a pixel, lengths around
// multiples of 32, ends cut by the target, with a colour row and without.
TEST_F(ScanTest, ShadedSpanWritesThePixelsOfThePlainRule) {
    constexpr int wide = 400;
    std::vector<std::uint8_t> screen(2 * wide), expected(2 * wide);
    Logbase.buffer = screen.data();
    BuildRowTable(wide, 2);
    Logbase.width = wide;
    Logbase.height = 2;
    std::uint8_t colours[256];
    std::uint32_t seed = 99;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed;
    };
    for (std::uint8_t& c : colours) c = static_cast<std::uint8_t>(next() >> 20);
    struct Case {
        std::int32_t xl, xr, leftShade, rightShade;
    };
    std::vector<Case> cases = {
        {0, 299, 240 << 16, (240 << 16) + 299 * 0x3000},     // rising through 255 -> 0
        {5, 305, 0x100000, -0x200000},                       // falling through 0 -> 255, negative shades
        {0, 100, 0, 100 * 0xFFFF},                           // just under one colour a pixel
        {0, 100, 100 * 0xFFFF, 0},                           // falling as steeply
        {0, 100, 0, 100 * 0x10000},                          // one colour a pixel
        {3, 200, 0x7FFF0000, 0x7FFFFFFF},                   // nearly flat, near the top of 32 bits
        {0, 300, -0x10000, 0x30000},                         // 32-bit wrap of the shade itself
        {0, 399, 0xFFFF, 0xFFFF},                            // no step at all
        {-37, 250, 0x40000, 0x400000},                       // cut on the left
        {100, 450, 0x8000, 0xF00000},                        // cut on the right
        {-20, 420, 0x500000, 0x10000},                       // cut on both sides
        {0, 30, 1 << 16, 20 << 16},   {0, 31, 1 << 16, 20 << 16}, {0, 32, 1 << 16, 20 << 16},
        {0, 63, 7 << 16, 50 << 16},   {0, 64, 7 << 16, 50 << 16}, {1, 65, 50 << 16, 7 << 16},
    };
    for (int i = 0; i < 300; ++i) {
        const auto xl = static_cast<std::int32_t>(next() % 440) - 20;
        const auto length = static_cast<std::int32_t>(next() % 400);
        const auto left = static_cast<std::int32_t>(next());
        const auto step = static_cast<std::int32_t>(next() % 0x28000) - 0x14000;
        const auto right = static_cast<std::int32_t>(left + static_cast<std::int64_t>(step) * length);
        cases.push_back({xl, xl + length, left, right});
    }
    const std::uint8_t* const rows[] = {colours, nullptr};
    for (const std::uint8_t* row : rows) {
        ShapeState.colourRow = row;
        for (const Case& c : cases) {
            for (std::size_t i = 0; i < screen.size(); ++i) screen[i] = expected[i] = static_cast<std::uint8_t>(i * 7);
            const std::int32_t n = c.xr - c.xl;
            if (n > 0) {
                const auto step = static_cast<std::uint32_t>(
                    static_cast<std::int32_t>((static_cast<std::int64_t>(c.rightShade) - c.leftShade) / n));
                for (std::int32_t x = std::max(c.xl, 0); x <= std::min(c.xr, wide - 1); ++x) {
                    const std::uint32_t shade =
                        static_cast<std::uint32_t>(c.leftShade) + step * static_cast<std::uint32_t>(x - c.xl);
                    const std::uint32_t index = (shade >> 16) & 0xFF;
                    expected[wide + x] = row != nullptr ? row[index] : static_cast<std::uint8_t>(index);
                }
            }
            SpanLeft = {c.xl * 0x10000, 1 << 16, 0, 0, c.leftShade, 0};
            SpanRight = {c.xr * 0x10000, 1 << 16, 0, 0, c.rightShade, 0};
            ShadedSpan();
            ASSERT_EQ(screen, expected) << "span " << c.xl << ".." << c.xr << " shades " << c.leftShade << ".."
                                        << c.rightShade << (row ? " with" : " without") << " a colour row";
        }
    }
}

TEST_F(ScanTest, ScannedPixelsCoverTheTriangleOnce) {
    RasterPolygon& p = polygon({{10, 10}, {20, 20}, {0, 20}}, FlatSpan);
    PrepareScan(p);
    ScanPolygon(p);
    // Rows 10..20, row 10 + k covering 2k + 1 pixels.
    EXPECT_EQ(count(9), 121);
    EXPECT_EQ(pixel(10, 10), 9);
    EXPECT_EQ(pixel(9, 10), 0);
    EXPECT_EQ(pixel(0, 20), 9);
    EXPECT_EQ(pixel(20, 20), 9);
}

// FlatSpan through a call of its own: the scan then takes the general row
// loop, which the lean loop for flat fills must match exactly.
void flatSpanCalled() { FlatSpan(); }

TEST_F(ScanTest, FlatFillsWriteThePixelsAndLeaveTheEndsOfTheGeneralLoop) {
    // Corners in 16.16 with fractions (a polygon must lie inside the window
    // and the target to be drawn), u, v and shade on each corner.
    struct Case {
        std::vector<std::array<std::int32_t, 2>> corners;
    };
    const Case cases[] = {
        {{{0x0A8000, 0x020000}, {0x3F4000, 0x1C2000}, {0x05C000, 0x2F8000}}},
        {{{0x00C000, 0x008000}, {0x3F0000, 0x0A0000}, {0x300000, 0x2F0000}, {0x010000, 0x280000}}},
        {{{0x200000, 0x010000}, {0x210000, 0x2E0000}, {0x1F0000, 0x2E0000}}},  // a thin sliver
        {{{0x000000, 0x2A0000}, {0x3F0000, 0x240000}, {0x3F0000, 0x2F0000}, {0x000000, 0x2F0000}}},  // to the last row
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> pictures[2];
        SpanEdge ends[2][2];
        for (int pass = 0; pass < 2; ++pass) {
            std::fill(pixels_.begin(), pixels_.end(), 0);
            for (std::size_t i = 0; i < c.corners.size(); ++i) {
                ShapeVertex& v = vertices_[i];
                v = {};
                v.screenX = c.corners[i][0];
                v.screenY = c.corners[i][1];
                v.z = 0x4000000;
                v.u = static_cast<std::int32_t>(0x7FFF0000u + 0x123457u * i);
                v.v = static_cast<std::int32_t>(0x10000u * (3 + 7 * i));
                v.shade = static_cast<std::int32_t>(0x80000000u - 0x5432u * i);
                v.flags = SV_PROJECTED | SV_TEXTURE | SV_SHADE;
                list_.vertex[i] = &v;
            }
            list_.count = static_cast<std::int32_t>(c.corners.size());
            polygon_ = {};
            polygon_.list = &list_;
            polygon_.firstSpan = polygon_.secondSpan = pass == 0 ? FlatSpan : flatSpanCalled;
            PrepareScan(polygon_);
            ScanPolygon(polygon_);
            pictures[pass] = pixels_;
            ends[pass][0] = SpanLeft;
            ends[pass][1] = SpanRight;
        }
        EXPECT_GT(std::count(pictures[1].begin(), pictures[1].end(), 9), 0);
        EXPECT_EQ(pictures[0], pictures[1]) << "corner 0 at " << c.corners[0][0] << "," << c.corners[0][1];
        for (int side = 0; side < 2; ++side) {
            const SpanEdge& lean = ends[0][side];
            const SpanEdge& general = ends[1][side];
            EXPECT_EQ(lean.x, general.x) << side;
            EXPECT_EQ(lean.y, general.y) << side;
            EXPECT_EQ(lean.u, general.u) << side;
            EXPECT_EQ(lean.v, general.v) << side;
            EXPECT_EQ(lean.shade, general.shade) << side;
        }
    }
}

}  // namespace
