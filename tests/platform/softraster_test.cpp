/*
 * Tests the software rasteriser two ways: by calling its drawing and fog functions directly on
 * small canvases the tests own, and through the Glide-style entry points of the software library,
 * looked up by their decorated names. Helpers build vertices, a Canvas whose SoftRasterTarget
 * points into its own pixel vector, and states for a constant colour, a texture alone, and a
 * counting mode. The counting mode adds one red step per draw, so the red field tells how often a
 * pixel was drawn. The coverage tests compare that count with an exact inside, outside or on-edge
 * test of the same polygon. The SoftCard fixture resets the presented frames, initialises the
 * library and opens a window in SetUp, and undoes these steps in TearDown, so each of its tests
 * starts from a fresh card; its last test draws a frame of many modes and compares it with a
 * golden image.
 */
#include "platform/softraster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/exclusive.h"
#include "platform/glidelib.h"
#include "tests/support/golden.h"

namespace {

using plat::GlideVertex;
using plat::SoftRasterState;
using plat::SoftRasterTarget;

// Fills a vertex from the arguments; when they are left out, the colour is opaque white, 1/w is 1
// and the first unit's texture coordinates are 0. The texture coordinates are stored as given, so
// callers pass s and t already multiplied by 1/w, as the perspective test does with 256 x farOow.
GlideVertex vertex(float x, float y, float r = 255, float g = 255, float b = 255, float a = 255, float oow = 1,
                   float sow = 0, float tow = 0) {
    GlideVertex v;
    v.x = x;
    v.y = y;
    v.r = r;
    v.g = g;
    v.b = b;
    v.a = a;
    v.oow = oow;
    v.sow0 = sow;
    v.tow0 = tow;
    return v;
}

// Packs 8-bit channels into RGB 565 by dropping low bits, so nearby values collide: (0x80, 0x40,
// 0xC0) gives red field 16, green 16 and blue 24, that is 0x8218, and greens 40 and 41 both give
// field 10.
std::uint16_t rgb565(int r, int g, int b) {
    return static_cast<std::uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// A buffer of our own with the clip window over all of it.
struct Canvas {
    // Owns the pixel storage that target points into, row by row with width pixels per row; a copy
    // of a Canvas would carry a target still pointing at the original's pixels.
    int width, height;
    std::vector<std::uint16_t> pixels;
    SoftRasterTarget target;
    // The clip maxima are exclusive and set to the full size; the clip minima are left as
    // SoftRasterTarget sets them.
    Canvas(int w, int h, std::uint16_t fill = 0) : width(w), height(h), pixels(static_cast<std::size_t>(w * h), fill) {
        target.pixels = pixels.data();
        target.width = w;
        target.height = h;
        target.clipMaxX = w;
        target.clipMaxY = h;
    }
    // No bounds check: callers keep x in [0, width) and y in [0, height).
    std::uint16_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// Constant colour, opaque.
SoftRasterState constantState(std::uint32_t argb) {
    // The combine {1, 0, 1, 2, false} is the one the combine test calls constant, so pixels take
    // constantColour; the blend factors keep their defaults, under which the clip test expects the
    // colour to replace the screen.
    SoftRasterState s;
    s.colour = {1, 0, 1, 2, false};
    s.alpha = {1, 0, 1, 2, false};
    s.constantColour = argb;
    return s;
}

// Each draw adds one step of red: the red field counts how often a pixel was drawn.
SoftRasterState countingState() {
    // Red 8 is one step of the 5-bit red field (8 >> 3 = 1), and factors 4 and 4 add source and
    // screen unscaled, so a pixel drawn twice reads red field 2; the field holds up to 31, more
    // than any coverage test needs.
    SoftRasterState s = constantState(0xFF080000u);
    s.blendSource = 4;
    s.blendDestination = 4;
    return s;
}

// Texture alone (scale other = texture by one), opaque.
SoftRasterState textureState(const std::uint8_t* texels, int format, int width, int height) {
    // The combine is the one the combine test calls texture; the state keeps only the texels
    // pointer, so the buffer must outlive the draws made with it.
    SoftRasterState s;
    s.colour = {3, 8, 1, 1, false};
    s.alpha = {3, 8, 1, 1, false};
    s.texels = texels;
    s.texFormat = format;
    s.texWidth = width;
    s.texHeight = height;
    return s;
}

// Strictly inside (+1), strictly outside (-1) or on the boundary (0) of a convex polygon.
int sideOf(const std::vector<std::pair<double, double>>& poly, double x, double y) {
    // Takes the cross product of each edge with the point; the signs all agree only when the point
    // is strictly inside, whichever way the polygon winds, mixed signs mean outside, and zeros
    // with no opposite sign mean on an edge. For the square (0,0) (8,0) (8,8) (0,8), the point
    // (4,4) gives -32 on all four edges and so 1, while (0,4) gives -32, -64, -32 and 0, and so 0.
    int positive = 0, negative = 0;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const auto& [ax, ay] = poly[i];
        const auto& [bx, by] = poly[(i + 1) % poly.size()];
        const double e = (x - ax) * (by - ay) - (y - ay) * (bx - ax);
        if (e > 0) ++positive;
        if (e < 0) ++negative;
    }
    const int n = static_cast<int>(poly.size());
    if (positive == n || negative == n) return 1;
    if (positive > 0 && negative > 0) return -1;
    return 0;
}

// Every pixel drawn at most once, every centre strictly inside drawn, none strictly outside.
void expectCoveredOnce(const Canvas& c, const std::vector<std::pair<double, double>>& poly, const std::string& what) {
    // Pixels on the boundary (side 0) may go either way, as the fill rule decides, but still at
    // most once. The canvas must have been drawn with countingState. A failing ASSERT ends only
    // this helper, and the calling test goes on to its next case.
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            // The counting state keeps the draw count in the red field, the top 5 bits; pixel
            // centres sit on integer coordinates, so x and y are the sample point.
            const int count = c.at(x, y) >> 11;
            const int side = sideOf(poly, x, y);
            ASSERT_LE(count, 1) << what << ": pixel " << x << "," << y << " drawn twice";
            if (side > 0) {
                ASSERT_EQ(count, 1) << what << ": pixel " << x << "," << y << " inside but missing";
            }
            if (side < 0) {
                ASSERT_EQ(count, 0) << what << ": pixel " << x << "," << y << " outside but drawn";
            }
        }
}

TEST(SoftRaster, TrianglesSharingAnEdgeDrawEachPixelOnce) {
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> quad;  // split along the diagonal from corner 0 to corner 2
    };
    // Each quad is convex and its diagonal runs through sample points, so a fill rule that gave
    // shared-edge pixels to both triangles or to neither would show up as a count of 2 or as a
    // missing inside pixel. The square's diagonal passes through the centres (k, k), and the
    // diamonds lay it along row 4 or column 4.
    const Case cases[] = {
        {"square, diagonal through pixel centres", {{0, 0}, {8, 0}, {8, 8}, {0, 8}}},
        {"diamond, horizontal diagonal on a row of centres", {{0, 4}, {4, 0}, {8, 4}, {4, 8}}},
        {"diamond, vertical diagonal on a column of centres", {{4, 0}, {8, 4}, {4, 8}, {0, 4}}},
        {"sub-pixel quad", {{1.0625, 0.5}, {11.875, 2.3125}, {10.25, 11.4375}, {0.3125, 9.9375}}},
        {"thin sliver", {{0.5, 1}, {15.5, 1.0625}, {15.4375, 2.0}, {0.5, 1.9375}}},
    };
    for (const Case& test : cases) {
        Canvas c(16, 16);
        const SoftRasterState s = countingState();
        GlideVertex v[4];
        for (int i = 0; i < 4; ++i)
            v[i] = vertex(static_cast<float>(test.quad[static_cast<std::size_t>(i)].first),
                          static_cast<float>(test.quad[static_cast<std::size_t>(i)].second));
        // Both triangles keep the quad's winding and share the edge from corner 0 to corner 2.
        plat::softRasterTriangle(c.target, s, v[0], v[1], v[2]);
        plat::softRasterTriangle(c.target, s, v[0], v[2], v[3]);
        expectCoveredOnce(c, test.quad, test.name);
    }
}

TEST(SoftRaster, AxisAlignedRectangleTakesItsTopAndLeftEdgesOnly) {
    // Corners on pixel centres: the left column and top row are drawn, the right column and bottom row are not.
    Canvas c(12, 12);
    // The edges lie exactly on the centres of row 3, row 7, column 2 and column 9; the expectation
    // keeps x in [2, 9) and y in [3, 7), which is 28 pixels.
    const GlideVertex v[4] = {vertex(2, 3), vertex(9, 3), vertex(9, 7), vertex(2, 7)};
    // false asks for a shaded polygon rather than a planar one.
    plat::softRasterPolygon(c.target, countingState(), 4, v, false);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            const bool inside = x >= 2 && x < 9 && y >= 3 && y < 7;
            ASSERT_EQ(c.at(x, y) >> 11, inside ? 1 : 0) << x << "," << y;
        }
}

TEST(SoftRaster, RandomFansCoverTheirPolygonOnceWhicheverWayTheyWind) {
    // A fixed seed keeps the 40 fans the same from run to run.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> angle(0, 2 * 3.14159265358979);
    for (int round = 0; round < 40; ++round) {
        // Each round has from 3 to 8 vertices, cycling with the round number.
        std::vector<double> angles(3 + round % 6);
        for (double& a : angles) a = angle(random);
        // Sorting the angles puts the points in order round the circle, so the polygon is convex
        // and does not cross itself; the centre (16, 16) and radius 13 keep it within 3 .. 29 on
        // the 32 x 32 canvas.
        std::sort(angles.begin(), angles.end());
        std::vector<std::pair<double, double>> poly;
        // The test polygon is snapped too, so its inside test sees the same edges the rasteriser
        // draws: for example, 20.53 x 16 = 328.48 rounds to 328, which gives 20.5.
        for (double a : angles)  // on 1/16 pixels, as the rasteriser snaps them
            poly.emplace_back(std::round((16 + 13 * std::cos(a)) * 16) / 16, std::round((16 + 13 * std::sin(a)) * 16) / 16);
        std::vector<GlideVertex> forward, backward;
        for (const auto& [x, y] : poly) forward.push_back(vertex(static_cast<float>(x), static_cast<float>(y)));
        // The same points in reverse order, which flips the winding.
        backward.assign(forward.rbegin(), forward.rend());
        Canvas a(32, 32), b(32, 32);
        plat::softRasterPolygon(a.target, countingState(), static_cast<std::int32_t>(forward.size()), forward.data(), false);
        plat::softRasterPolygon(b.target, countingState(), static_cast<std::int32_t>(backward.size()), backward.data(), false);
        expectCoveredOnce(a, poly, "fan " + std::to_string(round));
        // Comparing whole buffers checks that boundary pixels fall the same way for either
        // winding, not just that each pixel is covered once.
        ASSERT_EQ(a.pixels, b.pixels) << "fan " << round << " depends on its winding";
    }
}

TEST(SoftRaster, ClipWindowBoundsEveryPrimitive) {
    // The fill 0x1234 marks untouched pixels, distinct from the white (0xFFFF) that the constant
    // state writes.
    Canvas c(20, 20, 0x1234);
    c.target.clipMinX = 4;
    c.target.clipMinY = 5;
    c.target.clipMaxX = 12;
    c.target.clipMaxY = 9;
    const SoftRasterState s = constantState(0xFFFFFFFFu);
    // A triangle far larger than the buffer, a line and a point across it, AA lines too.
    plat::softRasterTriangle(c.target, s, vertex(-5000, -5000), vertex(9000, -10), vertex(-10, 9000));
    // Row 6 crosses the window, and both ends lie far outside the buffer and the window.
    plat::softRasterLine(c.target, s, vertex(-100, 6), vertex(100, 6));
    plat::softRasterAALine(c.target, s, vertex(-100, 7.5f), vertex(100, 7.5f));
    // (2, 2) is inside the buffer but outside the window, so it must leave 0x1234.
    plat::softRasterPoint(c.target, s, vertex(2, 2));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            // The window's maxima are exclusive, as in Canvas.
            const bool inside = x >= 4 && x < 12 && y >= 5 && y < 9;
            ASSERT_EQ(c.at(x, y), inside ? 0xFFFF : 0x1234) << x << "," << y;
        }
}

TEST(SoftRaster, BadVerticesDrawNothingOrStayInTheBuffer) {
    Canvas c(16, 16);
    const SoftRasterState s = constantState(0xFFFFFFFFu);
    const float nan = std::nanf("");
    const float inf = INFINITY;
    // NaN, infinite and huge coordinates and zero-area triangles may draw nothing, but anything
    // drawn must stay in the buffer; no pixel is checked, and the test passes when the calls
    // return.
    plat::softRasterTriangle(c.target, s, vertex(nan, 0), vertex(5, 5), vertex(0, 5));
    plat::softRasterTriangle(c.target, s, vertex(3, 3), vertex(3, 3), vertex(3, 3));  // no area
    plat::softRasterLine(c.target, s, vertex(inf, 0), vertex(0, -inf));
    plat::softRasterAALine(c.target, s, vertex(nan, nan), vertex(4, 4));
    plat::softRasterPoint(c.target, s, vertex(1e30f, 1e30f));
    // Texture coordinates and 1/w that divide to nothing sensible still sample inside the texture.
    const std::uint8_t texels[64] = {};
    // Format 5 reads the palette; all of its entries are zero, so anything sampled is black and
    // only the reads matter.
    std::uint32_t palette[256] = {};
    SoftRasterState t = textureState(texels, 5, 8, 8);
    t.palette = palette;
    // 1/w of 0, -1 and NaN, combined with s/w of 1e30, infinity and NaN, divide to infinities or
    // NaN, which the sampler must still map to a texel within the 8 x 8 texture.
    plat::softRasterTriangle(c.target, t, vertex(0, 0, 255, 255, 255, 255, 0, 1e30f, nan),
                             vertex(10, 0, 255, 255, 255, 255, -1, inf, 3), vertex(0, 10, 255, 255, 255, 255, nan, 0, 0));
    // A vertex count of zero with a null vertex list.
    plat::softRasterPolygon(c.target, s, 0, nullptr, false);
    SUCCEED();  // the sanitizers watch every access above
}

// An 8 x 8 RGB 565 texture: texel (x, y) has red x x 32 and green y x 32.
std::vector<std::uint8_t> gridTexture() {
    // Two bytes per texel, row by row, low byte first.
    std::vector<std::uint8_t> t(8 * 8 * 2);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // Red x x 32 becomes red field x x 4, green y x 32 becomes green field y x 8, and blue
            // 96 is field 12.
            const std::uint16_t p = rgb565(x * 32, y * 32, 96);
            t[static_cast<std::size_t>((y * 8 + x) * 2)] = static_cast<std::uint8_t>(p & 0xFF);
            t[static_cast<std::size_t>((y * 8 + x) * 2 + 1)] = static_cast<std::uint8_t>(p >> 8);
        }
    return t;
}

// Widens the 5-bit red field to 8 bits by repeating its top bits in the low three: field 16 gives
// 128 | 4 = 132 (0x84), field 31 gives 255 and field 0 gives 0.
int redOf(std::uint16_t p) {
    const int r = p >> 11;
    return (r << 3) | (r >> 2);
}

TEST(SoftRaster, WrapRepeatsAndClampHoldsTheEdgeTexel) {
    // One row of 16 pixels over s = 0 .. 512: two widths of the 8-texel texture.
    const std::vector<std::uint8_t> texels = gridTexture();
    struct Case {
        int clamp, filter;
        float shift;  // texels added to s
    };
    // Here s = 256 spans the eight texels, 32 per texel, so each of the 16 pixels covers one
    // texel, and pixel i samples at s = 32i + 16, mid-texel. A shift of half a texel (16) puts the
    // centre on the border between texels i and i + 1, which bilinear filtering averages; only the
    // bilinear cases are shifted.
    const Case cases[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 1, 0.5f}, {1, 1, 0.5f}};
    for (const Case& test : cases) {
        SoftRasterState s = textureState(texels.data(), 10, 8, 8);
        s.clampS = s.clampT = test.clamp;
        s.filterMin = s.filterMag = test.filter;
        Canvas c(16, 1);
        const float s0 = test.shift * 32, s1 = 512 + test.shift * 32;
        // t = 16 is the middle of row 0, where green is 0, so only red varies; colour and alpha
        // are 0 because the texture-alone combine does not use them.
        const GlideVertex v[4] = {vertex(-0.5f, -0.5f, 0, 0, 0, 0, 1, s0, 16), vertex(15.5f, -0.5f, 0, 0, 0, 0, 1, s1, 16),
                                  vertex(15.5f, 0.5f, 0, 0, 0, 0, 1, s1, 16), vertex(-0.5f, 0.5f, 0, 0, 0, 0, 1, s0, 16)};
        plat::softRasterPolygon(c.target, s, 4, v, false);
        for (int i = 0; i < 16; ++i) {
            // The texel pixel i lands in: with wrap, pixels 8 .. 15 repeat texels 0 .. 7, and with
            // clamp they all hold texel 7; in the shifted wrap case, pixel 15 averages texel 7
            // with texel 0.
            const auto texel = [&](int x) { return test.clamp ? std::clamp(x, 0, 7) : (x & 7); };
            int expected = texel(i) * 32;
            if (test.shift > 0) {  // half way between texel i and the next: their mean
                const int a = redOf(rgb565(texel(i) * 32, 0, 0)), b = redOf(rgb565(texel(i + 1) * 32, 0, 0));
                expected = (a + b) / 2;
            }
            // Unshifted expectations skip redOf: texel x reads back as 33x against the expected
            // 32x, which stays within the tolerance of 8 because x is at most 7.
            EXPECT_NEAR(redOf(c.at(i, 0)), expected, 8)
                << "clamp " << test.clamp << " filter " << test.filter << " shift " << test.shift << " pixel " << i;
        }
    }
}

TEST(SoftRaster, TexelFormatsDecodeToColourAndAlpha) {
    std::uint32_t palette[256] = {};
    palette[0x4E] = 0x12345678u;  // the palette's own top byte plays no part: alpha 255
    struct Case {
        const char* name;
        int format;
        std::uint8_t bytes[2];
        int r, g, b, a;
    };
    // Bytes as stored: 0x4E is palette index 0x4E, or alpha nibble 4 and intensity nibble E
    // repeated to 68 and 238, or alpha 0x4E. {0x1F, 0x84} is 0x841F, whose red field 16 widens to
    // 0x84, green field 32 to 0x82 and blue field 31 to 0xFF.
    const Case cases[] = {
        {"palette index", 5, {0x4E, 0}, 0x34, 0x56, 0x78, 255},
        {"alpha-intensity 4:4", 4, {0x4E, 0}, 238, 238, 238, 68},
        {"alpha", 2, {0x4E, 0}, 255, 255, 255, 0x4E},
        {"RGB 565", 10, {0x1F, 0x84}, 0x84, 0x82, 0xFF, 255},
        {"unknown format: nothing", 7, {0x4E, 0}, 0, 0, 0, 0},
    };
    // A fresh black 1 x 1 canvas for each call, whose one centre (0, 0) lies well inside the
    // triangle.
    const auto draw = [](const SoftRasterState& s) {
        Canvas c(1, 1);
        plat::softRasterTriangle(c.target, s, vertex(-0.5f, -0.5f), vertex(2, -0.5f), vertex(-0.5f, 2));
        return c.at(0, 0);
    };
    for (const Case& test : cases) {
        // One texel, so any coordinate samples it; the palette is set in every case.
        SoftRasterState s = textureState(test.bytes, test.format, 1, 1);
        s.palette = palette;
        EXPECT_EQ(draw(s), rgb565(test.r, test.g, test.b)) << test.name;
        // The texel's alpha scales white: colour = constant white x texture alpha.
        s.colour = {3, 4, 1, 2, false};
        s.constantColour = 0xFFFFFFFFu;
        // The expected grey is the alpha column: 255 for the palette and 565 formats and 0 for the
        // unknown format.
        EXPECT_EQ(draw(s), rgb565(test.a, test.a, test.a)) << test.name << " alpha";
        // A texture combine of zero passes black on.
        s = textureState(test.bytes, test.format, 1, 1);
        s.palette = palette;
        // The texel colour must pass through the texture unit's combine; function 0 gives black
        // even though texels exist.
        s.texRgbFunction = 0;
        EXPECT_EQ(draw(s), 0) << test.name << " through a zero texture combine";
    }
}

TEST(SoftRaster, PerspectiveDividesTextureCoordinatesPerPixel) {
    // A 256 x 32 texture whose texel x is written in its red (low 5 bits) and green (high 3 bits).
    std::vector<std::uint8_t> texels(256 * 32 * 2);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 256; ++x) {
            // Red field is x & 31 and the low 3 green bits hold x >> 5: texel 200 stores red 8 and
            // green 6.
            const auto p = static_cast<std::uint16_t>(((x & 31) << 11) | ((x >> 5) << 5));
            texels[static_cast<std::size_t>((y * 256 + x) * 2)] = static_cast<std::uint8_t>(p & 0xFF);
            texels[static_cast<std::size_t>((y * 256 + x) * 2 + 1)] = static_cast<std::uint8_t>(p >> 8);
        }
    SoftRasterState s = textureState(texels.data(), 10, 256, 32);
    s.clampS = s.clampT = 1;
    // w = 1 at the left edge, 4 at the right; s runs 0 .. 256 in texel space.
    const float left = -0.5f, right = 99.5f, farOow = 0.25f;
    // 1/w falls from 1 to 0.25 and s/w rises from 0 to 64 from the left edge to the right.
    const GlideVertex v[4] = {vertex(left, -0.5f, 0, 0, 0, 0, 1, 0, 8),
                              vertex(right, -0.5f, 0, 0, 0, 0, farOow, 256 * farOow, 8 * farOow),
                              vertex(right, 0.5f, 0, 0, 0, 0, farOow, 256 * farOow, 8 * farOow),
                              vertex(left, 0.5f, 0, 0, 0, 0, 1, 0, 8)};
    Canvas c(100, 1);
    plat::softRasterPolygon(c.target, s, 4, v, false);
    int affineFar = 0;
    for (int x = 0; x < 100; ++x) {
        // t is the centre's fraction of the way across; 1/w and s/w vary linearly on screen, and
        // the texel is their quotient. For pixel 49, t = 0.495, 1/w = 0.629 and s/w = 31.68 give
        // texel 50.4, where affine mapping would give about 127.
        const double t = (x - left) / (right - left);
        const double oow = 1 + (farOow - 1) * t, sow = 256 * farOow * t;
        const double texel = sow / oow;
        const std::uint16_t p = c.at(x, 0);
        const int got = (p >> 11) | (((p >> 5) & 7) << 5);
        const double fraction = texel - std::floor(texel);
        // Centres within 0.01 of a texel border are skipped, since rounding may put them on either
        // side.
        if (fraction > 0.01 && fraction < 0.99) {
            ASSERT_EQ(got, static_cast<int>(texel)) << "pixel " << x;
        }
        // Counts the pixels whose correct texel lies more than 20 from what straight interpolation
        // of s would give.
        if (std::abs(static_cast<int>(256 * t) - got) > 20) ++affineFar;
    }
    // Without enough such pixels, an affine sampler could pass the checks above.
    EXPECT_GT(affineFar, 30) << "the row does not tell perspective from affine mapping";
}

TEST(SoftRaster, ChromaKeyDropsKeyTexelsAndNeverUntexturedPixels) {
    std::uint8_t texels[64];
    // Byte i is 9 for odd i and 0 for even i; rows are 8 bytes wide, so the columns alternate the
    // same way on every row.
    for (int i = 0; i < 64; ++i) texels[i] = static_cast<std::uint8_t>((i % 2) ? 9 : 0);
    std::uint32_t palette[256] = {};
    palette[0] = 0x80716253u;  // the key colour
    palette[9] = 0xFF20C040u;
    // s 0 .. 256 over 8 pixels gives one texel per pixel, and t 0 .. 32 over one row stays in row
    // 0, so pixel x samples texel x.
    const GlideVertex quad[4] = {vertex(-0.5f, -0.5f, 0, 0, 0, 0, 1, 0, 0), vertex(7.5f, -0.5f, 0, 0, 0, 0, 1, 256, 0),
                                 vertex(7.5f, 0.5f, 0, 0, 0, 0, 1, 256, 32), vertex(-0.5f, 0.5f, 0, 0, 0, 0, 1, 0, 32)};
    for (bool keyed : {false, true}) {
        SoftRasterState s = textureState(texels, 5, 8, 8);
        s.palette = palette;
        s.chromakey = keyed;
        s.chromakeyValue = 0x00716253u;  // alpha plays no part
        Canvas c(8, 1, 0x1234);
        plat::softRasterPolygon(c.target, s, 4, quad, false);
        for (int x = 0; x < 8; ++x) {
            // Odd pixels take palette entry 9; even pixels take the key colour unless keying drops
            // them, which leaves the fill.
            const std::uint16_t expected = (x % 2) ? rgb565(0x20, 0xC0, 0x40) : (keyed ? 0x1234 : rgb565(0x71, 0x62, 0x53));
            EXPECT_EQ(c.at(x, 0), expected) << "keyed " << keyed << " pixel " << x;
        }
    }
    // An untextured polygon of the key colour is drawn.
    SoftRasterState flat = constantState(0xFF716253u);
    // The key matches the polygon's red, green and blue and differs only in alpha, which keying
    // does not compare, so only the absence of a texture keeps this polygon drawn.
    flat.chromakey = true;
    flat.chromakeyValue = 0x80716253u;
    Canvas c(8, 1, 0x1234);
    plat::softRasterPolygon(c.target, flat, 4, quad, true);
    EXPECT_EQ(c.at(3, 0), rgb565(0x71, 0x62, 0x53));
}

TEST(SoftRaster, FogTableEntriesLieAtTheirDepthsAndMixLinearly) {
    // The expected depths fit 2^(i / 4) x 8 / (8 - i % 4) with integer division: entry 3 is 8/5 =
    // 1.6, entry 54 is 2^13 x 8/6, and entry 63 is 2^15 x 8/5 = 52428.8.
    EXPECT_FLOAT_EQ(plat::softFogEntryDepth(0), 1.0f);
    EXPECT_FLOAT_EQ(plat::softFogEntryDepth(1), 8.0f / 7.0f);
    EXPECT_FLOAT_EQ(plat::softFogEntryDepth(3), 1.6f);
    EXPECT_FLOAT_EQ(plat::softFogEntryDepth(4), 2.0f);
    EXPECT_FLOAT_EQ(plat::softFogEntryDepth(54), 8192.0f * 8.0f / 6.0f);
    EXPECT_FLOAT_EQ(plat::softFogEntryDepth(63), 52428.8f);

    std::uint8_t table[64];
    // Alternating 0 and 200 makes interpolation visible: a quarter past an even entry should read
    // 50, and a quarter past an odd entry should read 150.
    for (int i = 0; i < 64; ++i) table[i] = static_cast<std::uint8_t>(i % 2 ? 200 : 0);
    for (int i = 0; i < 63; ++i) {
        const float at = plat::softFogEntryDepth(i), next = plat::softFogEntryDepth(i + 1);
        // At an entry's own depth, the factor is that entry exactly.
        EXPECT_EQ(plat::softFogFactor(table, at), table[i]) << "entry " << i;
        // The quarter is taken of the depth gap, so the mix is linear in depth within each gap.
        EXPECT_NEAR(plat::softFogFactor(table, at + (next - at) * 0.25f), table[i] + (table[i + 1] - table[i]) / 4, 1)
            << "a quarter past entry " << i;
    }
    // Depths before entry 0, negative depths and NaN take entry 0; depths past entry 63, including
    // infinity, take entry 63.
    EXPECT_EQ(plat::softFogFactor(table, 0.25f), table[0]);
    EXPECT_EQ(plat::softFogFactor(table, -3.0f), table[0]);
    EXPECT_EQ(plat::softFogFactor(table, std::nanf("")), table[0]);
    EXPECT_EQ(plat::softFogFactor(table, 1.0e9f), table[63]);
    EXPECT_EQ(plat::softFogFactor(table, INFINITY), table[63]);
}

TEST(SoftRaster, FogMixesTowardsTheFogColourAfterTheCombineBeforeTheBlend) {
    SoftRasterState s = constantState(0xFF000000u);
    s.fogMode = 2;
    // Only entry 52 is set and the fog colour is white, so the fog factor shows directly as the
    // grey level.
    s.fogTable[52] = 125;
    s.fogColour = 0xFFFFFFu;
    // 1/w puts the depth exactly on entry 52, giving factor 125 with no interpolation.
    const float oow = 1.0f / plat::softFogEntryDepth(52);
    const GlideVertex quad[4] = {vertex(-0.5f, -0.5f, 0, 0, 0, 0, oow), vertex(3.5f, -0.5f, 0, 0, 0, 0, oow),
                                 vertex(3.5f, 0.5f, 0, 0, 0, 0, oow), vertex(-0.5f, 0.5f, 0, 0, 0, 0, oow)};
    Canvas opaque(4, 1);
    plat::softRasterPolygon(opaque.target, s, 4, quad, true);
    // Black mixed 125/255 of the way to white reads 125.
    EXPECT_EQ(opaque.at(1, 0), rgb565(125, 125, 125));
    // Fogged, then added to a white screen: the fog is in what is added.
    s.blendSource = 4;
    s.blendDestination = 0;
    // Black at alpha 128 added onto a screen of 64, which reads back as 66: the source, fogged to
    // 125, adds 125 x 128/255 = 62, about 128 in all, whereas fogging the sum would give about
    // 190.
    s.constantColour = 0x80000000u;
    s.blendSource = 1;
    s.blendDestination = 4;
    Canvas added(4, 1, rgb565(64, 64, 64));
    plat::softRasterPolygon(added.target, s, 4, quad, true);
    const int red = redOf(added.at(1, 0));
    EXPECT_NEAR(red, 66 + 125 * 128 / 255, 8);
    // Depth varying across a polygon: fogged per pixel, nearer pixels less.
    s = constantState(0xFF000000u);
    s.fogMode = 2;
    for (int i = 0; i < 64; ++i) s.fogTable[i] = static_cast<std::uint8_t>(i * 4);
    s.fogColour = 0xFFFFFFu;
    // 1/w falls from 1 to 1/5000 across 32 pixels, so depth grows along the row, and the table i x
    // 4 leaves nearer pixels less fogged.
    const GlideVertex ramp[4] = {vertex(-0.5f, -0.5f, 0, 0, 0, 0, 1.0f), vertex(31.5f, -0.5f, 0, 0, 0, 0, 1.0f / 5000),
                                 vertex(31.5f, 0.5f, 0, 0, 0, 0, 1.0f / 5000), vertex(-0.5f, 0.5f, 0, 0, 0, 0, 1.0f)};
    Canvas varying(32, 1);
    plat::softRasterPolygon(varying.target, s, 4, ramp, false);
    for (int x = 0; x < 32; ++x) {
        // The quad spans -0.5 .. 31.5, so a centre's fraction across is (x + 0.5) / 32; 1/w is
        // interpolated linearly and the fog uses its reciprocal.
        const float oow = 1.0f + (1.0f / 5000 - 1.0f) * (static_cast<float>(x) + 0.5f) / 32.0f;
        EXPECT_NEAR(redOf(varying.at(x, 0)), plat::softFogFactor(s.fogTable, 1.0f / oow), 8) << x;
        if (x > 0) {
            EXPECT_GE(redOf(varying.at(x, 0)), redOf(varying.at(x - 1, 0))) << x;
        }
    }
    // The far end must be well fogged as well as non-decreasing.
    EXPECT_GT(redOf(varying.at(31, 0)), 64);
}

TEST(SoftRaster, BlendFactorsMixSourceAndScreen) {
    struct Case {
        std::int32_t source, destination;
        double expected;  // red of a source red 200 at alpha 64 over a screen red 100
    };
    // Source alpha 64 as a fraction, the weight in the alpha cases.
    const double sa = 64.0 / 255;
    // Screen red 100 is stored as field 12 and reads back as 99, so the expectations use 99.
    const int screen = redOf(rgb565(100, 0, 0));
    const Case cases[] = {
        {4, 0, 200},                                     // opaque
        {1, 5, 200 * sa + screen * (1 - sa)},            // alpha blend
        {1, 4, 200 * sa + screen},                       // additive, weighted by alpha
        {0, 4, static_cast<double>(screen)},             // source dropped
        {4, 4, 255},                                     // saturates
        {2, 0, 200.0 * screen / 255},                    // source times the screen
        {0, 2, screen * 200.0 / 255},                    // screen times the source
        {6, 0, 200.0 * (255 - screen) / 255},            // source times one minus the screen
    };
    for (const Case& test : cases) {
        // Alpha 0x40 = 64, red 0xC8 = 200, green and blue 0.
        SoftRasterState s = constantState(0x40C80000u);
        s.blendSource = test.source;
        s.blendDestination = test.destination;
        Canvas c(2, 2, rgb565(100, 0, 0));
        // The triangle covers pixel (0, 0), the only pixel read.
        plat::softRasterTriangle(c.target, s, vertex(-0.5f, -0.5f), vertex(3, -0.5f), vertex(-0.5f, 3));
        EXPECT_NEAR(redOf(c.at(0, 0)), test.expected, 8) << "blend " << test.source << "/" << test.destination;
    }
}

TEST(SoftRaster, CombinesOfTheBackEndsModes) {
    // One pixel: iterated (40, 80, 120, 200), constant (100, 150, 200, 128), texel (255, 128, 0, 255).
    std::uint8_t texels[2];
    // The texel reads back as (255, 130, 0): green 128 is field 32, which widens to 130.
    const std::uint16_t t = rgb565(255, 128, 0);
    texels[0] = static_cast<std::uint8_t>(t & 0xFF);
    texels[1] = static_cast<std::uint8_t>(t >> 8);
    struct Case {
        const char* name;
        plat::SoftCombine colour;
        int r, g, b;
    };
    // With constant (100, 150, 200), texture times constant gives 100 and 130 x 150/255 = 76;
    // texture times iterated gives 130 x 80/255 = 40.8 in green, and 40 and 41 share field 10, so
    // either rounding passes; inverted constant is 255 minus each channel.
    const Case cases[] = {
        {"constant", {1, 0, 1, 2, false}, 100, 150, 200},
        {"iterated", {1, 0, 0, 2, false}, 40, 80, 120},
        {"texture", {3, 8, 1, 1, false}, 255, 130, 0},
        {"texture times constant", {3, 1, 1, 1, false}, 100, 76, 0},
        {"texture times iterated", {3, 1, 0, 1, false}, 40, 41, 0},
        {"inverted constant", {1, 0, 1, 2, true}, 155, 105, 55},
        {"zero", {0, 0, 1, 2, false}, 0, 0, 0},
        {"texture minus iterated plus iterated", {7, 8, 0, 1, false}, 255, 130, 0},
    };
    for (const Case& test : cases) {
        SoftRasterState s = textureState(texels, 10, 1, 1);
        s.colour = test.colour;
        // Alpha 0x80, red 0x64 = 100, green 0x96 = 150, blue 0xC8 = 200.
        s.constantColour = 0x806496C8u;
        Canvas c(1, 1);
        plat::softRasterTriangle(c.target, s, vertex(-0.5f, -0.5f, 40, 80, 120, 200), vertex(2, -0.5f, 40, 80, 120, 200),
                                 vertex(-0.5f, 2, 40, 80, 120, 200));
        EXPECT_EQ(c.at(0, 0), rgb565(test.r, test.g, test.b)) << test.name;
    }
    // Alpha: texture alpha times iterated alpha, blended over black.
    SoftRasterState s = textureState(texels, 10, 1, 1);
    s.colour = {1, 0, 1, 2, false};
    s.constantColour = 0xFFFFFFFFu;
    // Alpha is texture alpha (255 for 565) times iterated alpha 128, blended by source alpha and
    // one minus source alpha over black: white x 128/255 reads as 128.
    s.alpha = {3, 1, 0, 1, false};
    s.blendSource = 1;
    s.blendDestination = 5;
    Canvas c(1, 1);
    plat::softRasterTriangle(c.target, s, vertex(-0.5f, -0.5f, 0, 0, 0, 128), vertex(2, -0.5f, 0, 0, 0, 128),
                             vertex(-0.5f, 2, 0, 0, 0, 128));
    EXPECT_EQ(c.at(0, 0), rgb565(128, 128, 128));
}

TEST(SoftRaster, PlanarPolygonsTakeTheFirstVertexsColour) {
    SoftRasterState s;
    s.colour = {1, 0, 0, 2, false};  // iterated
    const GlideVertex v[4] = {vertex(-0.5f, -0.5f, 255, 0, 0), vertex(7.5f, -0.5f, 0, 255, 0), vertex(7.5f, 7.5f, 0, 0, 255),
                              vertex(-0.5f, 7.5f, 255, 255, 255)};
    Canvas planar(8, 8), shaded(8, 8);
    // true takes the first vertex's colour, red here, for the whole polygon.
    plat::softRasterPolygon(planar.target, s, 4, v, true);
    plat::softRasterPolygon(shaded.target, s, 4, v, false);
    for (std::uint16_t p : planar.pixels) ASSERT_EQ(p, rgb565(255, 0, 0));
    // In the shaded polygon, the top-left pixel is near the red vertex and the top-right pixel
    // near the green one, so red falls along row 0.
    EXPECT_GT(shaded.at(0, 0) >> 11, shaded.at(7, 0) >> 11) << "the shaded one runs from red to green";
}

TEST(SoftRaster, LinesLeaveOutTheirLastPixelAndPointsRoundToTheNearest) {
    // Each line starts at its first vertex and stops before its last pixel: 1 to 9 on row 2 draws
    // x = 1 .. 8, (1, 4) to (6, 9) draws five pixels, and the upward line from y = 10 to y = 5
    // draws 10 .. 6, so the second vertex's pixel is dropped whichever way the line runs.
    const SoftRasterState s = constantState(0xFFFFFFFFu);
    Canvas c(12, 12);
    // As the back end sends them: integer pixels moved half a pixel up and left.
    plat::softRasterLine(c.target, s, vertex(1 - 0.5f, 2 - 0.5f), vertex(9 - 0.5f, 2 - 0.5f));
    plat::softRasterLine(c.target, s, vertex(1 - 0.5f, 4 - 0.5f), vertex(6 - 0.5f, 9 - 0.5f));
    plat::softRasterLine(c.target, s, vertex(10 - 0.5f, 10 - 0.5f), vertex(10 - 0.5f, 5 - 0.5f));
    // (10.5, -0.5) lies half way between pixels and must land on (11, 0), so halves round upward.
    plat::softRasterPoint(c.target, s, vertex(11 - 0.5f, 0 - 0.5f));
    std::vector<std::pair<int, int>> expected;
    for (int x = 1; x < 9; ++x) expected.emplace_back(x, 2);
    for (int k = 0; k < 5; ++k) expected.emplace_back(1 + k, 4 + k);
    for (int y = 10; y > 5; --y) expected.emplace_back(10, y);
    expected.emplace_back(11, 0);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            // Pixels not listed must stay black, so no line may draw its end pixel or spill onto a
            // neighbour.
            const bool on = std::find(expected.begin(), expected.end(), std::make_pair(x, y)) != expected.end();
            ASSERT_EQ(c.at(x, y), on ? 0xFFFF : 0) << x << "," << y;
        }
}

TEST(SoftRaster, AntialiasedLinesShareCoverageBetweenTheTwoNearestPixels) {
    SoftRasterState s;
    // Colour and alpha are iterated from the vertices' default opaque white and blended by source
    // alpha over black, so the red read back is coverage x 255.
    s.colour = {1, 0, 0, 2, false};
    s.alpha = {1, 0, 0, 2, false};
    s.blendSource = 1;
    s.blendDestination = 5;
    Canvas c(12, 8);
    // y = 2.25 is 0.25 from row 2's centres and 0.75 from row 3's, so coverage splits 0.75 / 0.25,
    // about 191 and 64; columns 0 .. 9 are drawn and column 10, the last, is not.
    plat::softRasterAALine(c.target, s, vertex(0, 2.25f), vertex(10, 2.25f));
    for (int x = 0; x < 12; ++x) {
        const bool drawn = x < 10;
        EXPECT_NEAR(redOf(c.at(x, 2)), drawn ? 191 : 0, 8) << x;
        EXPECT_NEAR(redOf(c.at(x, 3)), drawn ? 64 : 0, 8) << x;
        EXPECT_EQ(c.at(x, 1), 0) << x;
        EXPECT_EQ(c.at(x, 4), 0) << x;
    }
    // A steep line shares along the rows.
    Canvas steep(8, 8);
    // x = 3.5 lies half way between columns 3 and 4, so each gets half: 128.
    plat::softRasterAALine(steep.target, s, vertex(3.5f, 0), vertex(3.5f, 6));
    EXPECT_NEAR(redOf(steep.at(3, 2)), 128, 8);
    EXPECT_NEAR(redOf(steep.at(4, 2)), 128, 8);
}

TEST(SoftRaster, ShortcutsDrawWhatTheGeneralCombineDraws) {
    // The same pictures by the settings the back end uses (which take shortcuts)
    // and by equivalent settings that go through the general combine arithmetic.
    std::vector<std::uint8_t> texels(32 * 32);
    // Scrambled bytes, one per texel, so neighbouring texels differ and filtering, keying and fog
    // all get varied input.
    for (std::size_t i = 0; i < texels.size(); ++i) texels[i] = static_cast<std::uint8_t>((i * 37) ^ (i >> 5));
    std::uint32_t palette[256];
    // Opaque entries with red i, green 255 - i and blue i x 7 mod 256, so each index gives a
    // distinct colour.
    for (std::uint32_t i = 0; i < 256; ++i) palette[i] = 0xFF000000u | i << 16 | (255 - i) << 8 | ((i * 7) & 255);
    // Index 3 matches the key set below in red, green and blue, so the keyed case drops some
    // texels.
    palette[3] = 0x80716253u;
    struct Case {
        const char* name;
        plat::SoftCombine shortcut, general;
        bool bilinear, keyed, fogged;
    };
    // Each case pairs the combine the back end sends with one meant to give the same picture by
    // another route, and the two pictures must match bit for bit.
    const Case cases[] = {
        {"texture, point", {3, 8, 1, 1, false}, {4, 8, 1, 1, false}, false, false, false},
        {"texture, bilinear, fogged", {3, 8, 1, 1, false}, {4, 8, 1, 1, false}, true, false, true},
        {"texture, keyed", {3, 8, 1, 1, false}, {4, 8, 1, 1, false}, false, true, false},
        {"iterated colour", {1, 0, 0, 2, false}, {3, 8, 1, 0, false}, false, false, false},
        {"iterated colour, fogged", {1, 0, 0, 2, false}, {3, 8, 1, 0, false}, false, false, true},
    };
    // Uneven 1/w (1, 0.3, 0.2, 1) and uneven texture coordinates make the mapping perspective, and
    // the corners fall between centres.
    const GlideVertex v[4] = {vertex(1.3f, 0.7f, 250, 20, 30, 255, 1, 0, 0), vertex(60.2f, 4.1f, 20, 240, 60, 255, 0.3f, 77, 0),
                              vertex(55.7f, 47.9f, 30, 90, 250, 255, 0.2f, 51, 51), vertex(3.1f, 41.6f, 200, 200, 10, 255, 1, 0, 256)};
    for (const Case& test : cases) {
        Canvas a(64, 48, 0x1111), b(64, 48, 0x1111);
        SoftRasterState s = textureState(texels.data(), 5, 32, 32);
        s.palette = palette;
        s.constantColour = 0;  // the general settings add the constant colour: black
        s.filterMin = s.filterMag = test.bilinear ? 1 : 0;
        s.chromakey = test.keyed;
        s.chromakeyValue = 0x716253u;
        if (test.fogged) {
            s.fogMode = 2;
            for (int i = 0; i < 64; ++i) s.fogTable[i] = static_cast<std::uint8_t>(i * 4);
            s.fogColour = 0x8090A0u;
        }
        s.colour = test.shortcut;
        plat::softRasterPolygon(a.target, s, 4, v, false);
        s.colour = test.general;
        plat::softRasterPolygon(b.target, s, 4, v, false);
        EXPECT_EQ(a.pixels, b.pixels) << test.name;
    }
}

TEST(SoftRaster, ATextureSourcePastTheEndOfMemoryIsNotRead) {
    // Through the library: a 256 x 256 source 100 bytes before the end of texture memory.
    const plat::GlideLibrary* lib = plat::SoftGlideLibrary();
    // Entry points are found by their stdcall-decorated names, where the number after @ is 4 bytes
    // per argument: seven arguments for _grSstWinOpen@28.
    auto init = reinterpret_cast<plat::glidefn::GlideInit>(plat::GlideLookup(lib, "_grGlideInit@0"));
    auto open = reinterpret_cast<plat::glidefn::SstWinOpen>(plat::GlideLookup(lib, "_grSstWinOpen@28"));
    auto close = reinterpret_cast<plat::glidefn::SstWinClose>(plat::GlideLookup(lib, "_grSstWinClose@0"));
    auto shutdown = reinterpret_cast<plat::glidefn::GlideShutdown>(plat::GlideLookup(lib, "_grGlideShutdown@0"));
    auto source = reinterpret_cast<plat::glidefn::TexSource>(plat::GlideLookup(lib, "_grTexSource@16"));
    auto combine = reinterpret_cast<plat::glidefn::Combine>(plat::GlideLookup(lib, "_grColorCombine@20"));
    auto draw = reinterpret_cast<plat::glidefn::DrawPolygonVertexList>(plat::GlideLookup(lib, "_grDrawPolygonVertexList@8"));
    init();
    // The window must open, with result 1, before anything is drawn.
    ASSERT_EQ(open(1, 6, 0, 0, 0, 2, 0), 1);
    plat::GlideTexInfo info{0, 0, 3, 5, nullptr};
    // The source starts 100 bytes before the end of texture memory, far too little for its texels,
    // so the draw must not read them.
    source(0, plat::SOFT_GLIDE_TEXTURE_BYTES - 100, 3, &info);
    combine(3, 8, 1, 1, 0);
    const GlideVertex v[4] = {vertex(-0.5f, -0.5f, 0, 0, 0, 0, 1, 0, 0), vertex(63.5f, -0.5f, 0, 0, 0, 0, 1, 256, 0),
                              vertex(63.5f, 63.5f, 0, 0, 0, 0, 1, 256, 256), vertex(-0.5f, 63.5f, 0, 0, 0, 0, 1, 0, 256)};
    draw(4, v);
    const plat::SoftGlideView view = plat::SoftGlideState();
    // Pixel (10, 10) of the 640-wide back buffer; with no texels read, the texture combine yields
    // black.
    EXPECT_EQ(view.back[10 * 640 + 10], 0);  // no texels: black
    close();
    shutdown();
    // Drops presented frames, as the fixture's TearDown does, since this test runs outside the
    // fixture.
    plat::resetCardFrames();
}

// ---- through the library ------------------------------------------------------------------------

class SoftCard : public ::testing::Test {
protected:
    // Looks up a name in the software library and casts the address to the given function pointer
    // type; a missing name is recorded as a failure, but the null address is still returned.
    template <typename Fn>
    Fn entry(const char* name) {
        void* address = plat::GlideLookup(plat::SoftGlideLibrary(), name);
        EXPECT_NE(address, nullptr) << name;
        return reinterpret_cast<Fn>(address);
    }

    // Presented frames from earlier tests are cleared first, so frame counts start from zero; the
    // library is initialised before the window opens, and a failed open stops the test before its
    // body runs.
    void SetUp() override {
        plat::resetCardFrames();
        entry<plat::glidefn::GlideInit>("_grGlideInit@0")();
        ASSERT_EQ(entry<plat::glidefn::SstWinOpen>("_grSstWinOpen@28")(77, 6, 0, 0, 0, 2, 0), 1);
        colourCombine = entry<plat::glidefn::Combine>("_grColorCombine@20");
        alphaCombine = entry<plat::glidefn::Combine>("_grAlphaCombine@20");
        blend = entry<plat::glidefn::AlphaBlendFunction>("_grAlphaBlendFunction@16");
        constant = entry<plat::glidefn::ConstantColorValue>("_grConstantColorValue@4");
        polygon = entry<plat::glidefn::DrawPolygonVertexList>("_grDrawPolygonVertexList@8");
        planar = entry<plat::glidefn::DrawPolygonVertexList>("_grDrawPlanarPolygonVertexList@8");
        triangle = entry<plat::glidefn::DrawTriangle>("_grDrawTriangle@12");
        line = entry<plat::glidefn::DrawLine>("_grDrawLine@8");
        aaLine = entry<plat::glidefn::DrawLine>("_grAADrawLine@8");
        point = entry<plat::glidefn::DrawPoint>("_grDrawPoint@4");
        swap = entry<plat::glidefn::BufferSwap>("_grBufferSwap@4");
        clear = entry<plat::glidefn::BufferClear>("_grBufferClear@12");
        gamma = entry<plat::glidefn::GammaCorrectionValue>("_grGammaCorrectionValue@4");
        clamp = entry<plat::glidefn::TexUnitMode>("_grTexClampMode@12");
        filter = entry<plat::glidefn::TexUnitMode>("_grTexFilterMode@12");
        texCombine = entry<plat::glidefn::TexCombine>("_grTexCombine@28");
        keyMode = entry<plat::glidefn::ChromakeyMode>("_grChromakeyMode@4");
        keyValue = entry<plat::glidefn::ChromakeyValue>("_grChromakeyValue@4");
        fogMode = entry<plat::glidefn::FogMode>("_grFogMode@4");
        fogTable = entry<plat::glidefn::FogTable>("_grFogTable@4");
        fogColour = entry<plat::glidefn::FogColorValue>("_grFogColorValue@4");
        clip = entry<plat::glidefn::ClipWindow>("_grClipWindow@16");
        download = entry<plat::glidefn::TexDownloadLevelPartial>("_grTexDownloadMipMapLevelPartial@40");
        table = entry<plat::glidefn::TexDownloadTable>("_grTexDownloadTable@12");
        source = entry<plat::glidefn::TexSource>("_grTexSource@16");
    }

    // Undoes SetUp in reverse order: closes the window, shuts the library down, then drops the
    // presented frames.
    void TearDown() override {
        entry<plat::glidefn::SstWinClose>("_grSstWinClose@0")();
        entry<plat::glidefn::GlideShutdown>("_grGlideShutdown@0")();
        plat::resetCardFrames();
    }

    // The render modes the back end sets, by the rows it sends.
    void flatMode() {
        // The combine called constant, the opaque factors (4, 0) for both blend pairs, and chroma
        // keying off.
        colourCombine(1, 0, 1, 2, 0);
        blend(4, 0, 4, 0);
        keyMode(0);
    }
    void gouraudMode() {
        // As flatMode, but with iterated colour in place of the constant.
        colourCombine(1, 0, 0, 2, 0);
        blend(4, 0, 4, 0);
        keyMode(0);
    }
    void textureMode(int key, int filterValue, int clampValue) {
        // Texture alone through the colour combine; filter and clamp are set on unit 0 with the
        // same value for both of their mode arguments.
        colourCombine(3, 8, 1, 1, 0);
        texCombine(0, 1, 0, 1, 0, 0, 0);
        keyMode(key);
        blend(4, 0, 4, 0);
        filter(0, filterValue, filterValue);
        clamp(0, clampValue, clampValue);
    }

    // Entry points filled in by SetUp; value-initialised to null until it runs.
    plat::glidefn::Combine colourCombine{}, alphaCombine{};
    plat::glidefn::AlphaBlendFunction blend{};
    plat::glidefn::ConstantColorValue constant{};
    plat::glidefn::DrawPolygonVertexList polygon{}, planar{};
    plat::glidefn::DrawTriangle triangle{};
    plat::glidefn::DrawLine line{}, aaLine{};
    plat::glidefn::DrawPoint point{};
    plat::glidefn::BufferSwap swap{};
    plat::glidefn::BufferClear clear{};
    plat::glidefn::GammaCorrectionValue gamma{};
    plat::glidefn::TexUnitMode clamp{}, filter{};
    plat::glidefn::TexCombine texCombine{};
    plat::glidefn::ChromakeyMode keyMode{};
    plat::glidefn::ChromakeyValue keyValue{};
    plat::glidefn::FogMode fogMode{};
    plat::glidefn::FogTable fogTable{};
    plat::glidefn::FogColorValue fogColour{};
    plat::glidefn::ClipWindow clip{};
    plat::glidefn::TexDownloadLevelPartial download{};
    plat::glidefn::TexDownloadTable table{};
    plat::glidefn::TexSource source{};
};

TEST_F(SoftCard, EveryDrawingEntryPointIsInTheTable) {
    for (const char* name : {"_grDrawTriangle@12", "_grDrawLine@8", "_grDrawPoint@4", "_grAADrawLine@8",
                             "_grDrawPolygonVertexList@8", "_grDrawPlanarPolygonVertexList@8"})
        EXPECT_NE(plat::GlideLookup(plat::SoftGlideLibrary(), name), nullptr) << name;
}

TEST_F(SoftCard, SwapHandsTheNewestFrameToThePresenterWithGammaAppliedThereOnly) {
    flatMode();
    // Opaque, red 0x80, green 0x40, blue 0xC0.
    constant(0xFF8040C0u);
    // The corners reach past the last centres of the 640 x 400 screen, so the quad covers each
    // pixel.
    const GlideVertex screen[4] = {vertex(-0.5f, -0.5f), vertex(640, -0.5f), vertex(640, 400), vertex(-0.5f, 400)};
    planar(4, screen);
    swap(1);
    std::vector<std::uint32_t> shown;
    int width = 0, height = 0;
    // The presenter receives 32-bit 0xRRGGBB pixels widened from 565.
    ASSERT_TRUE(plat::displayShownCardFrame(&shown, &width, &height));
    ASSERT_EQ(width, 640);
    ASSERT_EQ(height, 400);
    // 565 widened by bit replication: 0x80 -> 0x84, 0x40 -> 0x41, 0xC0 -> 0xC6.
    EXPECT_EQ(shown[123], 0x8441C6u);
    // After the swap, the front buffer holds the drawn 565 value itself.
    EXPECT_EQ(plat::SoftGlideState().front[123], rgb565(0x80, 0x40, 0xC0));

    // Two frames before the presenter looks: the newer one is shown; gamma brightens only what is shown.
    constant(0xFF000000u);
    planar(4, screen);
    swap(1);
    constant(0xFF808080u);
    planar(4, screen);
    gamma(2.0f);
    swap(1);
    ASSERT_TRUE(plat::displayShownCardFrame(&shown, &width, &height));
    // Gamma 2 raises each widened channel to the power 1/2: grey 0x84 = 132 gives 255 x
    // sqrt(132/255) = 183.47, which rounds to 183, and green 0x82 = 130 gives 182.07, which rounds
    // to 182.
    const int grey = static_cast<int>(std::lround(255 * std::pow(0x84 / 255.0, 0.5)));
    EXPECT_EQ(shown[5000], static_cast<std::uint32_t>(grey << 16 | static_cast<int>(std::lround(255 * std::pow(0x82 / 255.0, 0.5))) << 8 | grey));
    // Gamma leaves the front buffer unchanged.
    EXPECT_EQ(plat::SoftGlideState().front[5000], rgb565(0x80, 0x80, 0x80));
    // One frame per swap since SetUp reset the count, though the presenter looked only twice.
    EXPECT_EQ(plat::displayCardFrames(), 3u);

    entry<plat::glidefn::SstWinClose>("_grSstWinClose@0")();
    // Once the window closes nothing is shown, and this call passes null for all three outputs.
    EXPECT_FALSE(plat::displayShownCardFrame(nullptr, nullptr, nullptr));
}

// Settings that would texture, blend additively and fog are still set when the window closes;
// reopening must return to the initial state, which the check expects to draw iterated colour
// opaque and unfogged.
TEST_F(SoftCard, ANewWindowStartsFromTheInitialDrawingState) {
    colourCombine(3, 8, 1, 1, 0);
    blend(1, 4, 0, 0);
    fogMode(2);
    entry<plat::glidefn::SstWinClose>("_grSstWinClose@0")();
    ASSERT_EQ(entry<plat::glidefn::SstWinOpen>("_grSstWinOpen@28")(77, 8, 0, 0, 0, 2, 0), 1);
    // Iterated colour, opaque, unfogged.
    const GlideVertex a = vertex(-0.5f, -0.5f, 200, 100, 50), b = vertex(8, -0.5f, 200, 100, 50),
                      c = vertex(-0.5f, 8, 200, 100, 50);
    triangle(&a, &b, &c);
    // The pixel read lies inside the triangle and must be exactly the vertex colour packed as 565.
    EXPECT_EQ(plat::SoftGlideState().back[800 + 1], rgb565(200, 100, 50));
}

// ---- the sampler picture ------------------------------------------------------------------------

// A 32 x 32 palette texture: a checker of two ramps with a key-coloured (index 0) ring.
void samplerTexture(std::vector<std::uint8_t>* texels, std::uint32_t* palette) {
    // One palette index per texel, row by row.
    texels->assign(32 * 32, 0);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const int dx = x - 16, dy = y - 16;
            const int ring = dx * dx + dy * dy;
            // The 8 x 8 blocks alternate: one kind takes indices 1 + 4x (1 .. 125), ramping with x
            // in the palette's lower half, and the other takes 128 + 4y (128 .. 252), ramping with
            // y in the upper half.
            std::uint8_t index = ((x / 8 + y / 8) % 2) ? static_cast<std::uint8_t>(1 + x * 4) : static_cast<std::uint8_t>(128 + y * 4);
            // Squared distances 49 .. 99 from (16, 16) form a ring from radius 7 to just under 10
            // of index 0, the key colour.
            if (ring >= 49 && ring < 100) index = 0;
            (*texels)[static_cast<std::size_t>(y * 32 + x)] = index;
        }
    for (int i = 0; i < 256; ++i) {
        const auto v = static_cast<std::uint32_t>(i);
        // Lower half: red 2v, green 0x30, blue 255 - 2v; upper half: red 0x20, green 2(v - 128),
        // blue 0x40; both halves opaque.
        palette[i] = i < 128 ? 0xFF000000u | (v * 2) << 16 | 0x3000u | (255 - v * 2)
                             : 0xFF000000u | 0x200000u | ((v - 128) * 2) << 8 | 0x40u;
    }
    // Index 0 becomes the key colour, with an alpha of 0x80 that keying does not compare.
    palette[0] = 0x80716253u;
}

TEST_F(SoftCard, SamplerOfTheModesMatchesItsPicture) {
    std::vector<std::uint8_t> texels;
    std::uint32_t palette[256];
    samplerTexture(&texels, palette);
    // Downloads the palette, then the texture level, then points unit 0 at it; the textured panels
    // below sample this texture.
    table(0, 2, palette);
    download(0, 0, 3, 3, 3, 5, 3, texels.data(), 0, 31);
    plat::GlideTexInfo info{3, 3, 3, 5, nullptr};
    source(0, 0, 3, &info);
    // The key equals palette entry 0, so the ring's texels drop out in the keyed panel.
    keyValue(0x80716253u);
    // Background for the whole frame, which shows through dropped texels.
    clear(0x203040u, 0, 0);

    // Panels of W x H in a 4 x 3 grid fill 640 x 399 of the 640 x 400 screen.
    constexpr float W = 160, H = 133;
    // A panel's quad with corners inset, texture coordinates 0..s across (perspective when far < 1).
    const auto quad = [&](int column, int row, float sRange, float far, float r0 = 255, float g0 = 255, float b0 = 255) {
        // Corners are inset 8 pixels and skewed so the edges fall between centres; the vertices
        // given 1/w = far carry s and t multiplied by it, so far 0.5 means w 2 there and a
        // perspective mapping.
        const float x0 = column * W + 8, y0 = row * H + 8, x1 = x0 + W - 16, y1 = y0 + H - 16;
        std::vector<GlideVertex> v = {vertex(x0, y0, r0, g0, b0, 255, 1, 0, 0),
                                      vertex(x1, y0 + 10, 40, 200, 90, 255, far, sRange * far, 0),
                                      vertex(x1 - 6, y1, 30, 60, 230, 255, far, sRange * far, sRange * far),
                                      vertex(x0 + 4, y1 - 8, 250, 230, 40, 255, 1, 0, sRange)};
        return v;
    };
    // Row 0: flat, Gouraud, P8 point, P8 bilinear.
    flatMode();
    constant(0xFFD05020u);
    auto v = quad(0, 0, 0, 1);
    planar(4, v.data());
    gouraudMode();
    v = quad(1, 0, 0, 1, 255, 20, 20);
    polygon(4, v.data());
    textureMode(0, 0, 1);
    // sRange 256 spans the texture once, and far 0.5 makes the right side twice as distant.
    v = quad(2, 0, 256, 0.5f);
    polygon(4, v.data());
    textureMode(0, 1, 1);
    v = quad(3, 0, 256, 0.5f);
    polygon(4, v.data());
    // Row 1: clamp (coordinates past the texture), wrap, key, alpha blend over stripes.
    textureMode(0, 1, 1);
    // s and t reach 512, twice the texture, so clamping holds the edge texels beyond 256.
    v = quad(0, 1, 512, 1);
    polygon(4, v.data());
    textureMode(0, 1, 0);
    // 768 with wrap repeats the texture three times across and down.
    v = quad(1, 1, 768, 1);
    polygon(4, v.data());
    // Keying on with point sampling: the index-0 ring drops out and the background shows.
    textureMode(1, 0, 1);
    v = quad(2, 1, 256, 1);
    polygon(4, v.data());
    flatMode();
    for (int stripe = 0; stripe < 8; ++stripe) {
        constant(stripe % 2 ? 0xFFFFFFFFu : 0xFF000000u);
        // Eight 18-pixel stripes, alternately black and white, under the alpha-blended panel.
        const float x = 3 * W + 8 + stripe * 18;
        const GlideVertex s[4] = {vertex(x, H + 4), vertex(x + 18, H + 4), vertex(x + 18, 2 * H - 4), vertex(x, 2 * H - 4)};
        planar(4, s);
    }
    colourCombine(1, 0, 1, 2, 0);
    alphaCombine(1, 0, 1, 2, 0);
    // Source alpha and one minus source alpha for colour; constant alpha 0x80 lays the panel half
    // over the stripes.
    blend(1, 5, 4, 0);
    constant(0x8020A0FFu);
    v = quad(3, 1, 0, 1);
    planar(4, v.data());
    // Row 2: additive glow discs, fog ramp, AA edges, lines and points.
    colourCombine(1, 0, 0, 2, 0);
    alphaCombine(1, 0, 0, 2, 0);
    blend(1, 4, 0, 0);
    for (int disc = 0; disc < 3; ++disc) {
        const float cx = 50 + disc * 30, cy = 2 * H + 60;
        // Each disc is a fan of 12 triangles with a coloured centre at alpha 200 and black rim
        // vertices at alpha 0, added by alpha weight, so each glow fades outward and overlapping
        // discs sum.
        const GlideVertex centre = vertex(cx, cy, disc == 0 ? 255 : 40, disc == 1 ? 255 : 40, disc == 2 ? 255 : 40, 200);
        for (int k = 0; k < 12; ++k) {
            const float a0 = k * 3.14159265f / 6, a1 = (k + 1) * 3.14159265f / 6;
            const GlideVertex p0 = vertex(cx + 40 * std::cos(a0), cy + 40 * std::sin(a0), 0, 0, 0, 0);
            const GlideVertex p1 = vertex(cx + 40 * std::cos(a1), cy + 40 * std::sin(a1), 0, 0, 0, 0);
            triangle(&centre, &p0, &p1);
        }
    }
    // The back end's fog table: clear to entry 50, a ramp over 51 to 54, full to 61, the last two clear.
    std::uint8_t fog[64] = {};
    const std::uint8_t fogRamp[4] = {63, 125, 188, 251};
    // Entries 51 .. 54 rise in steps of about a quarter of 255 towards full fog.
    for (int i = 51; i < 55; ++i) fog[i] = fogRamp[i - 51];
    for (int i = 55; i < 62; ++i) fog[i] = 255;
    fogTable(fog);
    fogColour(0xFFC0C8D0u);
    fogMode(2);
    gouraudMode();
    // Above: w from 5,000 to 16,000 across, fogged per pixel. Below: strips at entries 50 to 63 and beyond.
    const GlideVertex ramp[4] = {vertex(W + 8, 2 * H + 8, 200, 40, 40, 255, 1.0f / 5000),
                                 vertex(2 * W - 8, 2 * H + 8, 40, 40, 200, 255, 1.0f / 16000),
                                 vertex(2 * W - 8, 2 * H + 66, 40, 200, 40, 255, 1.0f / 16000),
                                 vertex(W + 8, 2 * H + 66, 200, 200, 40, 255, 1.0f / 5000)};
    polygon(4, ramp);
    // -1 marks a strip beyond the last entry: w = 70000 exceeds entry 63's depth of 52428.8.
    const int strips[9] = {50, 51, 52, 53, 54, 58, 62, 63, -1};
    for (int k = 0; k < 9; ++k) {
        // Each strip's 1/w puts its depth exactly on its entry.
        const float oow = strips[k] < 0 ? 1.0f / 70000 : 1.0f / plat::softFogEntryDepth(strips[k]);
        const float x = W + 8 + k * 16;
        const GlideVertex s[4] = {vertex(x, 2 * H + 70, 200, 40, 40, 255, oow), vertex(x + 16, 2 * H + 70, 200, 40, 40, 255, oow),
                                  vertex(x + 16, 3 * H - 8, 40, 40, 200, 255, oow), vertex(x, 3 * H - 8, 40, 40, 200, 255, oow)};
        polygon(4, s);
    }
    fogMode(0);
    flatMode();
    constant(0xFFF0F0F0u);
    // The triangle is drawn flat, then outlined along its own edges with antialiased lines.
    const GlideVertex tri[3] = {vertex(2 * W + 20, 2 * H + 20), vertex(3 * W - 10, 2 * H + 40), vertex(2 * W + 50, 3 * H - 12)};
    polygon(3, tri);
    alphaCombine(1, 0, 0, 2, 0);
    // The antialiased lines blend by source alpha and one minus source alpha over the triangle and
    // the background.
    blend(1, 5, 0, 0);
    aaLine(&tri[0], &tri[1]);
    aaLine(&tri[1], &tri[2]);
    aaLine(&tri[2], &tri[0]);
    flatMode();
    constant(0xFF00FF80u);
    for (int k = 0; k < 8; ++k) {
        // Eight lines of differing slope, and a row of points near the bottom of the last panel.
        const GlideVertex a = vertex(3 * W + 10, 2 * H + 10 + k * 14), b = vertex(4 * W - 10, 2 * H + 20 + k * 12);
        line(&a, &b);
        const GlideVertex p = vertex(3 * W + 10 + k * 16, 3 * H - 8);
        point(&p);
    }
    swap(1);
    std::vector<std::uint32_t> shown;
    int width = 0, height = 0;
    ASSERT_TRUE(plat::displayShownCardFrame(&shown, &width, &height));
    // The frame as the presenter shows it must match the stored golden image.
    EXPECT_TRUE(matchesGolden("tests/platform/golden/soft_card_modes.png", shown.data(), width, height));
}

}  // namespace
