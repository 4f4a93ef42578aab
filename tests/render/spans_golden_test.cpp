// Pictures of every span kind through the scan converter into a 320 x 200
// target with our day palette and the sampler textures of the data tree: the fill styles over a striped pattern,
// smooth and dithered ramps, textures at angles in both addressings, opaque
// and transparent, both kinds of perspective wall, translucency, shimmer and
// a picture; and a night-vision frame with its light queries and sparkle.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/fixmath.h"
#include "render/blit.h"
#include "render/fadetab.h"
#include "render/palette.h"
#include "render/polypipe.h"
#include "render/query.h"
#include "render/shapeint.h"
#include "render/spans.h"
#include "render/viewclip.h"
#include "tests/render/day_palette.h"
#include "tests/support/golden.h"
#include "tests/support/swscreen.h"

namespace {

// The target and golden pictures are 320 x 200 palette indices, and T is one texel in 16.16.
constexpr int WIDTH = 320, HEIGHT = 200;
constexpr std::int32_t T = 0x10000;

// A corner in whole pixels, texels and colour steps, which polygon() scales to 16.16 except for z.
// z keeps its default unless a corner gives one, as only the perspective walls do.
struct Corner {
    int x, y;
    std::int32_t u, v;  // texels
    std::int32_t shade;  // colour steps
    std::int32_t z = 0x1000000;
};

class SpanSampler : public ::testing::Test {
protected:
    // ShapeState is saved first so TearDown can put back whatever InitShapeInterpreter and the
    // tests change. The clip window is the whole target, and every pixel starts as 5 * 16 + 12,
    // ramp 5 step 12.
    void SetUp() override {
        savedState_ = ShapeState;
        InitShapeInterpreter();
        SetClipWindow(0, WIDTH - 1, 0, HEIGHT - 1);
        std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{5 * 16 + 12});
        // The sampler textures our picture tool builds into the data tree.
        pattern_ = texture("pattern", 256 * 256);
        // The masked texture is 256 * 32 bytes. The affine pair in row 2 reads it through a 64 x
        // 32 window.
        small_ = texture("masked", 256 * 32);
        levels_ = texture("translucency", 256 * 256);
        shimmer_ = texture("shimmer", 256 * 256);
        picture_ = texture("picture", 512 * 512);
        // The fade table of our day palette.
        std::ifstream in(std::string(Q71_BINARY_DIR) + "/colours/q71day.col", std::ios::binary);
        std::vector<std::uint8_t> colours((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A short or missing colour file is padded with zeros to 256 RGB triples before the fade
        // table for slot 0 is built and selected.
        colours.resize(768, 0);
        fadetabReset();
        fadetabInit();
        fadetabBuild(colours.data(), 0);
        SelectedPaletteIndex = 0;
        // The dither seeds of a fixed generator state, whatever ran before.
        savedSeeds_.assign(std::begin(DitherSeeds), std::end(DitherSeeds));
        const std::uint32_t saved = RandomState;
        SetRandomSeed(0x0BADF00Du);
        BuildDitherSeeds();
        RandomState = saved;
    }
    // Every global a test may change goes back here: the dither seeds, the fade table, the
    // interpreter state, the texture pointer and window, the shade shift, the queries and the view
    // clip.
    void TearDown() override {
        std::copy(savedSeeds_.begin(), savedSeeds_.end(), std::begin(DitherSeeds));
        fadetabReset();
        ShapeState = savedState_;
        ShapeTextureBase = nullptr;
        ShapeTextureBytes = 0;
        ResetShapeTextureWindow();
        ResetShadeShift();
        ClearVisibilityQueries();
        ResetViewClip();
    }
    // A texture of the wrong size fails the test but is still padded or cut to the given byte
    // count, so the spans never read past the vector.
    static std::vector<std::uint8_t> texture(const char* name, std::size_t bytes) {
        std::ifstream in(std::string(Q71_BINARY_DIR) + "/spr/sampler/" + name + ".raw", std::ios::binary);
        std::vector<std::uint8_t> texels((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(texels.size(), bytes) << name;
        texels.resize(bytes, 0);
        return texels;
    }
    // Spans read through the global pointer, so the vector must outlive the drawing; the fixture's
    // member textures do.
    void useTexture(const std::vector<std::uint8_t>& texels) {
        ShapeTextureBase = texels.data();
        ShapeTextureBytes = static_cast<std::uint32_t>(texels.size());
    }
    // A polygon of corners in clockwise screen order, scanned with the span
    // (second span when near: the perspective walls).
    void polygon(std::initializer_list<Corner> corners, SpanRoutine span, bool perspective = false) {
        // At most eight corners fit in vertices_. Each corner becomes a projected, textured,
        // shaded vertex, and both span slots get the same routine. PrepareScan runs before the
        // scan, and ScanPolygonNearTest is used only for the perspective walls.
        int i = 0;
        for (const Corner& c : corners) {
            ShapeVertex& v = vertices_[i];
            v = ShapeVertex{};
            v.screenX = c.x << 16;
            v.screenY = c.y << 16;
            v.u = c.u * T;
            v.v = c.v * T;
            v.shade = c.shade * T;
            v.z = c.z;
            v.flags = SV_PROJECTED | SV_TEXTURE | SV_SHADE;
            list_.vertex[i++] = &v;
        }
        list_.count = i;
        RasterPolygon p{};
        p.list = &list_;
        p.firstSpan = span;
        p.secondSpan = span;
        PrepareScan(p);
        if (perspective) ScanPolygonNearTest(p);
        else ScanPolygon(p);
    }
    void rect(int x, int y, int w, int h, SpanRoutine span) {
        // A flat rectangle with its corners clockwise on screen and u, v and shade all zero.
        polygon({{x, y, 0, 0, 0}, {x + w, y, 0, 0, 0}, {x + w, y + h, 0, 0, 0}, {x, y + h, 0, 0, 0}}, span);
    }
    ::testing::AssertionResult matches(const char* name) {
        // Palette indices are turned to RGB through the day palette before the comparison with the
        // golden PNG.
        const std::vector<std::uint32_t> palette = dayPalette();
        std::vector<std::uint32_t> rgb(pixels_.size());
        for (std::size_t i = 0; i < pixels_.size(); ++i) rgb[i] = palette[pixels_[i]];
        return matchesGolden(std::string("tests/render/golden/") + name + ".png", rgb.data(), WIDTH, HEIGHT);
    }

    std::vector<std::uint8_t> pixels_ = std::vector<std::uint8_t>(WIDTH * HEIGHT);
    // screen_ is built from pixels_.data(), so it must stay declared after pixels_, which is
    // constructed first.
    SoftwareScreen screen_{pixels_.data(), WIDTH, HEIGHT};
    std::vector<std::uint8_t> pattern_, small_, levels_, shimmer_, picture_;
    ShapeVertex vertices_[8]{};
    VertexList list_{};
    ShapeInterpreterState savedState_{};
    std::vector<std::uint16_t> savedSeeds_;
};

TEST_F(SpanSampler, EverySpanKind) {
    // Row 1: vertical stripes of every ramp under the six fill styles.
    for (int x = 0; x < WIDTH; ++x)
        for (int y = 2; y < 58; ++y) pixels_[static_cast<std::size_t>(y) * WIDTH + x] = static_cast<std::uint8_t>(((x / 6) % 16) * 16 + 2 + (y / 5));
    // The stripes above use ramp (x / 6) % 16, and their step rises by one every 5 rows from 2:
    // row 2 is step 2 and row 57 is step 13.
    const SpanRoutine styles[] = {FillSpanChecker, FillSpanXor, FillSpanAnd, FillSpanOr, FillSpanLighten, FillSpanDarken};
    // All six styles draw colour 7 * 16 + 9 in quads placed 52 pixels apart.
    ShapeState.polygonColour = 7 * 16 + 9;
    for (int i = 0; i < 6; ++i)
        polygon({{8 + 52 * i, 8, 0, 0, 0}, {48 + 52 * i, 14, 0, 0, 0}, {44 + 52 * i, 52, 0, 0, 0}, {4 + 52 * i, 46, 0, 0, 0}},
                styles[i]);

    // Row 2: smooth and dithered ramps, then textures at angles.
    std::uint8_t ramp[256];
    // The colour row sends every index to ramp 6 with the same step. The shade runs from 0 to 15
    // left to right, so the two quads differ only in smooth versus dithered steps.
    for (int i = 0; i < 256; ++i) ramp[i] = static_cast<std::uint8_t>(6 * 16 + (i & 15));
    ShapeState.colourRow = ramp;
    polygon({{4, 64, 0, 0, 0}, {46, 64, 0, 0, 15}, {46, 120, 0, 0, 15}, {4, 120, 0, 0, 0}}, ShadedSpan);
    polygon({{54, 64, 0, 0, 0}, {96, 64, 0, 0, 15}, {96, 120, 0, 0, 15}, {54, 120, 0, 0, 0}}, DitheredShadedSpan);
    // The colour row is cleared before the textured spans.
    ShapeState.colourRow = nullptr;
    useTexture(pattern_);
    // The texture is turned 45 degrees against the screen: the top corner takes texel (0, 0) and
    // the right corner takes (255, 0).
    polygon({{130, 62, 0, 0, 0}, {156, 92, 255, 0, 0}, {128, 122, 255, 255, 0}, {102, 92, 0, 255, 0}},
            TextureSpanAffineShifted);
    polygon({{184, 62, 0, 0, 0}, {210, 92, 255, 0, 0}, {182, 122, 255, 255, 0}, {158, 92, 0, 255, 0}},
            TransparentSpanAffineShifted);
    useTexture(small_);
    // Only the masked pair reads through this window, and it is reset before row 3.
    ShapeTextureWindow.combined = (31u << 8) | 63u;
    polygon({{216, 66, 0, 0, 0}, {262, 62, 160, 10, 0}, {266, 118, 150, 110, 0}, {220, 122, 0, 100, 0}},
            TextureSpanAffine);
    polygon({{270, 62, 0, 0, 0}, {316, 66, 130, 0, 0}, {312, 122, 130, 90, 0}, {274, 118, 0, 90, 0}},
            TransparentSpanAffine);
    ResetShapeTextureWindow();

    // Row 3: perspective walls (near on the left), translucency, shimmer, picture.
    useTexture(pattern_);
    // Left edges are near and right edges far, so the texture squeezes toward the right.
    const std::int32_t nearZ = 0x100000, farZ = 0xC00000;
    polygon({{4, 130, 0, 0, 0, nearZ}, {70, 150, 255, 0, 0, farZ}, {70, 176, 255, 127, 0, farZ}, {4, 196, 0, 127, 0, nearZ}},
            TextureSpanPerspectiveShifted, true);
    polygon({{76, 130, 0, 0, 0, nearZ}, {142, 150, 255, 0, 0, farZ}, {142, 176, 255, 127, 0, farZ}, {76, 196, 0, 127, 0, nearZ}},
            TransparentSpanPerspectiveShifted, true);
    // The plain perspective wall is drawn with texCoordShift 0, and 7 is set for the spans after
    // it.
    ShapeState.texCoordShift = 0;
    polygon({{148, 130, 0, 0, 0, nearZ}, {196, 150, 255, 0, 0, farZ}, {196, 176, 255, 127, 0, farZ}, {148, 196, 0, 127, 0, nearZ}},
            TextureSpanPerspective, true);
    ShapeState.texCoordShift = 7;
    // An 8 x 8 checkerboard of two colours fills the bottom right, so the translucent, shimmer and
    // picture spans show against contrast.
    for (int x = 200; x < WIDTH; ++x)
        for (int y = 128; y < 200; ++y) pixels_[static_cast<std::size_t>(y) * WIDTH + x] = static_cast<std::uint8_t>((((x >> 3) + (y >> 3)) & 1) ? 2 * 16 + 12 : 11 * 16 + 6);
    useTexture(levels_);
    // Shift 0 leaves the shade table as the identity.
    SetShadeShift(0);
    polygon({{202, 132, 0, 0, 0}, {240, 132, 255, 0, 0}, {240, 196, 255, 255, 0}, {202, 196, 0, 255, 0}}, TranslucentSpan);
    useTexture(shimmer_);
    polygon({{246, 132, 0, 0, 0}, {278, 132, 255, 0, 0}, {278, 196, 255, 255, 0}, {246, 196, 0, 255, 0}}, ShimmerSpan);
    useTexture(picture_);
    // The picture diamond spans the whole 512 x 512 texture.
    polygon({{298, 130, 0, 0, 0}, {318, 162, 511, 0, 0}, {298, 196, 511, 511, 0}, {282, 162, 0, 511, 0}}, PictureSpan);
    EXPECT_TRUE(matches("span_sampler"));
}

TEST_F(SpanSampler, NightVisionFrameWithQueries) {
    std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{1 * 16 + 2});
    std::memset(ShapeVertices, 0, sizeof ShapeVertices);
    InitVisibilityQueries();
    ClearVisibilityQueries();
    // Puts a projected vertex at depth 0x100000 into the given record of ShapeVertices.
    auto place = [](int record, int x, int y) {
        ShapeVertex& v = ShapeVertices[record];
        v = ShapeVertex{};
        v.screenX = x << 16;
        v.screenY = y << 16;
        v.z = 0x100000;
        v.flags = SV_PROJECTED;
    };
    // Queries name their vertices by byte offset into ShapeVertices.
    auto ref = [](int record) { return static_cast<std::uint16_t>(record * sizeof(ShapeVertex)); };
    ShapeState.distance = 60;
    // Two query polygons (ids 1 and 2), a point (3) and a block (4).
    place(0, 40, 40);
    place(1, 120, 50);
    place(2, 90, 120);
    const std::uint16_t first[3] = {ref(0), ref(1), ref(2)};
    ShapeState.queryId = 1;
    EmitQueryPolygon(3, first);
    place(3, 180, 60);
    place(4, 260, 60);
    place(5, 260, 140);
    place(6, 180, 140);
    const std::uint16_t second[4] = {ref(3), ref(4), ref(5), ref(6)};
    ShapeState.queryId = 2;
    EmitQueryPolygon(4, second);
    place(7, 150, 170);
    ShapeState.queryId = 3;
    AddPointQuery(&ShapeVertices[7]);
    // The point's pixel and the block's 2 x 2 pixels are given their own marks before the queries
    // run.
    pixels_[170 * WIDTH + 150] = 0xE3;
    place(8, 200, 170);
    ShapeState.queryId = 4;
    AddBlockQuery(&ShapeVertices[8]);
    for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) pixels_[static_cast<std::size_t>(170 + dy) * WIDTH + 200 + dx] = 0xE4;
    ASSERT_EQ(VisibilityQueryCount, 4);
    // Nearer geometry over the right half of the second query and one block pixel.
    ShapeState.polygonColour = 3 * 16 + 6;
    ShapeState.polygonAttribute = -1;
    // The rectangle spans x 220 to 290 over rows 40 to 160, which covers the right part of the
    // second query's square (x 180 to 260). One block pixel is then painted with the same colour.
    rect(220, 40, 70, 120, FlatSpan);
    pixels_[171 * WIDTH + 201] = 3 * 16 + 6;
    // The two polygon queries' full counts are their own expected values. The point's full count
    // is 256, and the block's is 1024, 256 per pixel.
    const std::int32_t expected[4] = {VisibilityQueries[0].expected, VisibilityQueries[1].expected, 256, 1024};
    for (int i = 0; i < 4; ++i) RunVisibilityQuery(VisibilityQueries[i]);
    EXPECT_EQ(VisibilityQueries[0].visible, expected[0]);
    EXPECT_GT(VisibilityQueries[1].visible, 0);
    EXPECT_LT(VisibilityQueries[1].visible, expected[1]);
    EXPECT_EQ(VisibilityQueries[2].visible, 256);
    // Three of the block's four pixels stay visible, giving 768.
    EXPECT_EQ(VisibilityQueries[3].visible, 768);
    // Sparkle draws from a fixed seed, and the generator's state is restored after.
    const std::uint32_t saved = RandomState;
    SetRandomSeed(0x13579BDFu);
    DrawSparkleNoise();
    RandomState = saved;
    EXPECT_TRUE(matches("night_vision_queries"));
}

}  // namespace
