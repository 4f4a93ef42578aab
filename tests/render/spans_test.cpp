// The span routines on small targets (32 x 16 and 64 x 64): the fill styles
// and their tables, the dither seeds and the shade shift, the affine,
// perspective, translucent, picture and shimmer spans, and the byte-row
// kernels' vector paths against their plain loops.
#include "render/spans.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

#include "core/fixmath.h"
#include "render/fadetab.h"
#include "render/logbase.h"
#include "render/palette.h"
#include "render/shapeint.h"
#include "render/shaperend.h"
#include "render/spanrows.h"
#include "render/swscan.h"
#include "render/viewclip.h"

namespace {

// Every test draws into a target filled with 0x55, so a pixel still 0x55 was never written.
class SpanTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetShapeTextureWindow();
        target(32, 16);
    }
    void TearDown() override {
        Logbase = savedLogbase_;
        ShapeState = savedState_;
        ShapeTextureBase = nullptr;
        ShapeTextureBytes = 0;
        ResetShapeTextureWindow();
        ResetViewClip();
    }
    // Resizes the target and points Logbase and its row table at it. It also clips to the whole
    // target, clears the colour row and sets fill colour 0x3C.
    void target(int w, int h) {
        w_ = w;
        pixels_.assign(static_cast<std::size_t>(w) * h, 0x55);
        Logbase.buffer = pixels_.data();
        BuildRowTable(w, h);
        Logbase.width = w;
        Logbase.height = h;
        ResetViewClip();
        SetClipWindow(0, w - 1, 0, h - 1);
        ShapeState.colourRow = nullptr;
        ShapeState.polygonColour = 0x3C;
    }
    // The span xl .. xr of row y; u, v in texels (16.16), shade in 16.16.
    static void span(int xl, int xr, int y, std::int32_t ul = 0, std::int32_t vl = 0, std::int32_t ur = 0,
                     std::int32_t vr = 0) {
        SpanLeft = SpanEdge{xl * 0x10000, y * 0x10000, ul, vl, 0, 0x10000};
        SpanRight = SpanEdge{xr * 0x10000, y * 0x10000, ur, vr, 0, 0x10000};
    }
    // A 256 x 256 page (or larger) whose texel at (u, v) is f(u, v).
    template <typename F>
    void texture(F f, int size = 256) {
        texels_.assign(static_cast<std::size_t>(size) * size, 0);
        for (int v = 0; v < size; ++v)
            for (int u = 0; u < size; ++u) texels_[static_cast<std::size_t>(v) * size + u] = f(u, v);
        ShapeTextureBase = texels_.data();
        ShapeTextureBytes = static_cast<std::uint32_t>(texels_.size());
    }
    std::uint8_t& at(int x, int y) { return pixels_[static_cast<std::size_t>(y) * w_ + x]; }
    std::vector<std::uint8_t> row(int y) const {
        return {pixels_.begin() + y * w_, pixels_.begin() + (y + 1) * w_};
    }

    int w_ = 0;
    std::vector<std::uint8_t> pixels_;
    std::vector<std::uint8_t> texels_;
    // These copies are taken when the fixture is built, before SetUp changes Logbase or
    // ShapeState, and TearDown restores them.
    LogbaseState savedLogbase_ = Logbase;
    ShapeInterpreterState savedState_ = ShapeState;
};

constexpr std::int32_t T = 0x10000;  // one texel

// ---- fill styles --------------------------------------------------------------------------

TEST_F(SpanTest, CheckerSkipsOddStartsAndInterleavesWithTheRowBelow) {
    // Rows 3 and 4 are drawn over the same columns.
    span(4, 10, 3);
    FillSpanChecker();
    span(4, 10, 4);
    FillSpanChecker();
    for (int x = 4; x <= 10; ++x) {
        // A pixel is written only where x + y is even, so row 3 takes x 5, 7 and 9, and row 4
        // takes x 4, 6, 8 and 10.
        const bool evenOnRow3 = ((x + 3) & 1) == 0;
        EXPECT_EQ(at(x, 3), evenOnRow3 ? 0x3C : 0x55) << "row 3, x " << x;
        EXPECT_EQ(at(x, 4), evenOnRow3 ? 0x55 : 0x3C) << "row 4, x " << x;
    }
    EXPECT_EQ(at(4, 3), 0x55) << "(4 + 3) is odd: the first pixel stays";
    // The columns just outside the span stay untouched.
    EXPECT_EQ(at(3, 4), 0x55);
    EXPECT_EQ(at(11, 4), 0x55);
}

TEST_F(SpanTest, CheckerTranslatesTheColourAndKeepsParityWhenCut) {
    std::uint8_t colourRow[256];
    // The colour row reverses the palette, so 0x3C is written as 255 - 0x3C.
    for (int i = 0; i < 256; ++i) colourRow[i] = static_cast<std::uint8_t>(255 - i);
    ShapeState.colourRow = colourRow;
    span(-3, 5, 2);  // starts off the target at an odd (x + y)
    FillSpanChecker();
    // Parity follows the true x, not the cut start, so on row 2 the even columns 0, 2 and 4 are
    // written.
    for (int x = 0; x <= 5; ++x) EXPECT_EQ(at(x, 2), (x % 2 == 0) ? 255 - 0x3C : 0x55) << x;
}

TEST_F(SpanTest, XorTwiceRestoresTheScreen) {
    for (int x = 0; x < 32; ++x) at(x, 5) = static_cast<std::uint8_t>(x * 7);
    const auto before = row(5);
    span(1, 30, 5);
    // XOR with 0x3C, done twice, restores every byte.
    FillSpanXor();
    EXPECT_NE(row(5), before);
    FillSpanXor();
    EXPECT_EQ(row(5), before);
}

TEST_F(SpanTest, AndOrLightenDarkenWriteTheirRule) {
    for (int x = 0; x < 32; ++x) at(x, 1) = static_cast<std::uint8_t>(0x40 + x);
    struct Case {
        SpanRoutine routine;
        int (*rule)(int pixel);
    };
    // AND and OR combine with the fill colour. Lighten and darken move four steps, clamped within
    // the pixel's ramp of 16, so 0x4E lightens to 0x4F and darkens to 0x4A.
    const Case cases[] = {
        {FillSpanAnd, [](int p) { return p & 0x3C; }},
        {FillSpanOr, [](int p) { return p | 0x3C; }},
        {FillSpanLighten, [](int p) { return (p & 0xF0) | std::min((p & 15) + 4, 15); }},
        {FillSpanDarken, [](int p) { return (p & 0xF0) | std::max((p & 15) - 4, 0); }},
    };
    for (const Case& c : cases) {
        // The row is refilled for each case, since every routine changes it.
        for (int x = 0; x < 32; ++x) at(x, 1) = static_cast<std::uint8_t>(0x40 + x);
        span(0, 31, 1);
        c.routine();
        for (int x = 0; x < 32; ++x) ASSERT_EQ(at(x, 1), c.rule(0x40 + x)) << "x " << x;
    }
}

TEST(ShadeTables, LightenAndDarkenStayInTheirRamp) {
    for (int ramp = 0; ramp < 16; ++ramp) {
        // Steps 11 to 15 lighten to the top of their ramp, and steps 0 to 4 darken to its bottom.
        // In between the move is four steps: 3 lightens to 7, and 9 darkens to 5.
        for (int s = 11; s <= 15; ++s) EXPECT_EQ(LightenTable[ramp * 16 + s], ramp * 16 + 15);
        for (int s = 0; s <= 4; ++s) EXPECT_EQ(DarkenTable[ramp * 16 + s], ramp * 16);
        EXPECT_EQ(LightenTable[ramp * 16 + 3], ramp * 16 + 7);
        EXPECT_EQ(DarkenTable[ramp * 16 + 9], ramp * 16 + 5);
    }
}

TEST_F(SpanTest, OnePixelSpansAreWrittenByFlatSpanAlone) {
    texture([](int u, int v) { return static_cast<std::uint8_t>(1 + ((u + v) & 63)); });
    fadetabReset();
    fadetabInit();
    std::uint8_t palette[768] = {};
    // In this grey palette each index i sits at level i / 4 in all three channels, giving the
    // translucent span a fade table to read.
    for (int i = 0; i < 256; ++i) palette[3 * i] = palette[3 * i + 1] = palette[3 * i + 2] = static_cast<std::uint8_t>(i / 4);
    fadetabBuild(palette, 0);
    SelectedPaletteIndex = 0;
    SetShadeShift(0);
    const SpanRoutine others[] = {FillSpanChecker,       FillSpanXor,
                                  FillSpanAnd,           FillSpanOr,
                                  FillSpanLighten,       FillSpanDarken,
                                  ShadedSpan,            DitheredShadedSpan,
                                  TextureSpanAffineShifted, TextureSpanAffine,
                                  TransparentSpanAffineShifted, TransparentSpanAffine,
                                  TextureSpanPerspectiveShifted, TransparentSpanPerspectiveShifted,
                                  TextureSpanPerspective, TransparentSpanPerspective,
                                  TranslucentSpan,       PictureSpan,
                                  ShimmerSpan};
    for (SpanRoutine routine : others) {
        std::fill(pixels_.begin(), pixels_.end(), 0x55);
        // The span's two ends are the same column.
        span(6, 6, 2, 3 * T, 3 * T, 3 * T, 3 * T);
        routine();
        EXPECT_TRUE(std::all_of(pixels_.begin(), pixels_.end(), [](std::uint8_t p) { return p == 0x55; }));
    }
    span(6, 6, 2);
    // Of all the routines, only FlatSpan fills a one-column span.
    FlatSpan();
    EXPECT_EQ(at(6, 2), 0x3C);
    fadetabReset();
}

// ---- dither seeds and shade shift ------------------------------------------------------------

TEST(DitherSeeds, ZeroIsDegenerateAndEveryStoredSeedSurvives640Steps) {
    EXPECT_TRUE(IsDegenerateSeed(0));
    EXPECT_FALSE(IsDegenerateSeed(1));
    // One step: high = high + low (carry), low = low + new high + carry.
    EXPECT_EQ(StepDitherWord(0x0001), 0x0102);
    EXPECT_EQ(StepDitherWord(0xFF01), 0x0002) << "FF + 01 carries: low = 01 + 00 + 1";
    const std::uint32_t saved = RandomState;
    // The seeds built here are read from a copy, and the seeds in force
    // before are put back at once: the shape pictures read them.
    const std::vector<std::uint16_t> savedSeeds(std::begin(DitherSeeds), std::end(DitherSeeds));
    SetRandomSeed(0x12345678u);
    BuildDitherSeeds();
    const std::vector<std::uint16_t> built(std::begin(DitherSeeds), std::end(DitherSeeds));
    std::copy(savedSeeds.begin(), savedSeeds.end(), std::begin(DitherSeeds));
    SetRandomSeed(0x12345678u);
    // The first generator draw that is not degenerate must equal the first built seed.
    std::uint16_t first;
    do first = NextRandom();
    while (IsDegenerateSeed(first));
    EXPECT_EQ(built[0], first) << "seeds are the generator's draws";
    for (std::uint16_t seed : built) {
        std::uint16_t word = seed;
        // No built seed may reach zero within 640 steps.
        for (int i = 0; i < 640; ++i) word = StepDitherWord(word);
        ASSERT_NE(word, 0) << "seed " << seed;
    }
    RandomState = saved;
}

TEST(ShadeShift, BuildsBothHalvesAndTheIntensity) {
    ResetShadeShift();
    // With shift 3, the lower half (0 to 31) and the upper half (32 to 63) each move up 3 and stop
    // at their top: 30 gives 31, 60 gives 63, and 32 gives 35.
    SetShadeShift(3);
    EXPECT_EQ(ShadeShiftTable[30], 31);
    EXPECT_EQ(ShadeShiftTable[60], 63);
    EXPECT_EQ(ShadeShiftTable[31], 31) << "the lower half stays below 32";
    EXPECT_EQ(ShadeShiftTable[32], 35);
    EXPECT_EQ(HardwareIntensity, (34u * 255u / 31u) & 0xFFu);
    ShadeShiftTable[10] = 0;
    SetShadeShift(3);
    EXPECT_EQ(ShadeShiftTable[10], 0) << "the same shift does not rebuild";
    // A negative shift moves down and stops at each half's bottom: 2 gives 0, 33 gives 32, and 10
    // gives 5.
    SetShadeShift(-5);
    EXPECT_EQ(ShadeShiftTable[2], 0);
    EXPECT_EQ(ShadeShiftTable[33], 32);
    EXPECT_EQ(ShadeShiftTable[10], 5);
    // Shift 0 is the identity with full intensity 255, and -31 gives intensity 0.
    SetShadeShift(0);
    EXPECT_EQ(HardwareIntensity, 255);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(ShadeShiftTable[i], i);
    SetShadeShift(-31);
    EXPECT_EQ(HardwareIntensity, 0);
    ResetShadeShift();
}

TEST_F(SpanTest, DitherRoundsUpOnlyPastTheHalf) {
    ShapeRendererInit();
    struct Case {
        std::int32_t fraction;
        bool mixes;
    };
    // At shade 9 and 9.5 every pixel is 9; only at 9.75 do some round up to 10. With no colour
    // row, the shade is written as the colour.
    for (const Case c : {Case{0, false}, Case{0x8000, false}, Case{0xC000, true}}) {
        std::fill(pixels_.begin(), pixels_.end(), 0);
        span(0, 31, 7);
        SpanLeft.shade = SpanRight.shade = 9 * T + c.fraction;
        DitheredShadedSpan();
        int nines = 0, tens = 0;
        for (int x = 0; x < 32; ++x) {
            nines += at(x, 7) == 9;
            tens += at(x, 7) == 10;
        }
        EXPECT_EQ(nines + tens, 32) << "fraction " << c.fraction;
        EXPECT_EQ(tens > 0 && nines > 0, c.mixes) << "fraction " << c.fraction;
    }
}

TEST_F(SpanTest, DitherIndexOfWideTargetsWrapsIntoTheTable) {
    target(800, 600);
    std::vector<std::uint16_t> saved(std::begin(DitherSeeds), std::end(DitherSeeds));
    // All seeds are zero except the one this pixel reads, which is set to 0xFFFF. At shade 9.75,
    // only that seed can round the pixel up to 10.
    std::fill(std::begin(DitherSeeds), std::end(DitherSeeds), std::uint16_t{0});
    // For row 599 and column 780, 2 * 599 ^ 780 is 1198 ^ 780 = 1954, so the index must wrap by
    // DITHER_SEEDS.
    const int wide = 2 * 599 ^ 780;
    ASSERT_GE(wide, DITHER_SEEDS) << "the case must pass the table's end";
    DitherSeeds[wide % DITHER_SEEDS] = 0xFFFF;
    span(780, 790, 599);
    SpanLeft.shade = SpanRight.shade = 9 * T + 0xC000;
    DitheredShadedSpan();
    EXPECT_EQ(at(780, 599), 10) << "the first pixel's dither word is seed " << wide % DITHER_SEEDS;
    std::copy(saved.begin(), saved.end(), std::begin(DitherSeeds));
}

// ---- affine textured spans --------------------------------------------------------------------

TEST_F(SpanTest, ShiftedAffineOverTwoPixelsSamplesBothEnds) {
    texture([](int u, int v) { return static_cast<std::uint8_t>(u + 16 * v); });
    // The texel at (u, v) is u + 16v, so the two pixels read (5, 1) and (9, 2) exactly, giving 21
    // and 41.
    span(3, 4, 0, 5 * T, 1 * T, 9 * T, 2 * T);
    TextureSpanAffineShifted();
    EXPECT_EQ(at(3, 0), 5 + 16);
    EXPECT_EQ(at(4, 0), 9 + 32);
}

TEST_F(SpanTest, AffineStepsAndTheColourRow) {
    texture([](int u, int) { return static_cast<std::uint8_t>(u); });
    std::uint8_t colourRow[256];
    for (int i = 0; i < 256; ++i) colourRow[i] = static_cast<std::uint8_t>(i ^ 0x80);
    ShapeState.colourRow = colourRow;
    // The reciprocal step of 10 texels over 10 pixels is a little under one
    // texel: the half texel the scan preparation adds keeps the centres.
    span(0, 10, 2, 250 * T + 0x8000, 0, 260 * T + 0x8000, 0);  // u wraps at 256
    TextureSpanAffineShifted();
    // At x 6, u reaches 256, wraps to 0 and shows 0x80.
    for (int x = 0; x <= 10; ++x) EXPECT_EQ(at(x, 2), ((250 + x) & 255) ^ 0x80) << x;
}

TEST_F(SpanTest, TransparentMaskedWrapsAtTheTextureWidth) {
    // A 64 x 32 texture: index mask (31 << 8) | 63.
    texture([](int u, int v) { return static_cast<std::uint8_t>(u == 2 ? 0 : 100 + (u & 63) + v); });
    ShapeTextureWindow.combined = (31u << 8) | 63u;
    span(0, 8, 3, 60 * T, 33 * T, 68 * T, 33 * T);  // v 33 wraps to row 1
    TransparentSpanAffine();
    for (int x = 0; x <= 8; ++x) {
        // u runs from 60 to 68 and wraps under the mask to 60..63 and 0..4. At x 6, u is 2, so
        // that pixel keeps 0x55. v 33 wraps to 1, so the other pixels show 100 + u + 1.
        const int u = (60 + x) & 63;
        EXPECT_EQ(at(x, 3), u == 2 ? 0x55 : 100 + u + 1) << "x " << x;
    }
}

TEST_F(SpanTest, TranslucentBlendsAllButTheRightColumn) {
    texture([](int u, int) { return static_cast<std::uint8_t>(u < 64 ? u : 200); });
    fadetabReset();
    fadetabInit();
    std::uint8_t palette[768];
    for (int i = 0; i < 256; ++i) palette[3 * i] = palette[3 * i + 1] = palette[3 * i + 2] = static_cast<std::uint8_t>(i / 4);
    // The fade table is built for slot 2 from a grey palette, and shift 3 is set, so a texel below
    // 64 gets level ShadeShiftTable[texel].
    fadetabBuild(palette, 2);
    SelectedPaletteIndex = 2;
    SetShadeShift(3);
    const std::uint8_t* fade = fadetabTable(2);
    struct Case {
        int xl, xr;
        std::int32_t ul, ur;
        std::vector<int> texels;  // of the written pixels
    };
    const Case cases[] = {
        {2, 3, 10 * T, 20 * T, {}},            // n 1: nothing
        {2, 4, 10 * T, 40 * T, {10, 40}},      // n 2: the two ends
        {0, 5, 28 * T, 33 * T, {28, 29, 30, 31, 33}},  // steps of 5/4 texel
        {0, 3, 62 * T, 65 * T, {62, 63, 200}},         // texel 200 is above 63: level 0
    };
    for (const Case& c : cases) {
        std::fill(pixels_.begin(), pixels_.end(), 0x55);
        span(c.xl, c.xr, 4, c.ul, 0, c.ur, 0);
        TranslucentSpan();
        for (int x = 0; x < 32; ++x) {
            // A span from xl to xr writes xr - xl pixels, the i-th with texels[i], so its right
            // column keeps 0x55.
            const int i = x - c.xl;
            const bool written = i >= 0 && i < static_cast<int>(c.texels.size());
            const int texel = written ? c.texels[static_cast<std::size_t>(i)] : 0;
            const int level = texel < 64 ? ShadeShiftTable[texel] : 0;
            // A written pixel is fade[level * 256 + background].
            EXPECT_EQ(at(x, 4), written ? fade[level * 256 + 0x55] : 0x55) << "span " << c.xl << ".." << c.xr << " x " << x;
        }
    }
    EXPECT_NE(fade[31 * 256 + 0x55], 0x55) << "the case must show a blend";
    fadetabReset();
    ResetShadeShift();
}

// ---- perspective spans -------------------------------------------------------------------------

// The texel at u is u (v 0): a pixel shows the integer u it sampled.
class PerspectiveTest : public SpanTest {
protected:
    // Row 9 of a 64 x 64 target, over a texture whose texel at u is u. draw sets the two depths
    // and returns the row.
    void SetUp() override {
        target(64, 64);
        texture([](int u, int) { return static_cast<std::uint8_t>(u); });
    }
    std::vector<std::uint8_t> draw(SpanRoutine routine, int xl, int xr, std::int32_t zl, std::int32_t zr,
                                   std::int32_t ul = 0, std::int32_t ur = 200 * T) {
        std::fill(pixels_.begin(), pixels_.end(), 0x55);
        span(xl, xr, 9, ul, 0, ur, 0);
        SpanLeft.depth = zl;
        SpanRight.depth = zr;
        routine();
        return row(9);
    }
};

TEST_F(PerspectiveTest, ShortFarOrFlatSpansAreDrawnAffine) {
    struct Case {
        const char* name;
        SpanRoutine perspective, affine;
        int xr;
        std::int32_t zl, zr;
    };
    // Shifted routines count columns, so xr 15 is columns 2 to 17, 16 of them; plain ones count n
    // = xr - xl. Within each limit, or with near-equal or very far depths, the perspective routine
    // must write what its affine partner writes.
    const Case cases[] = {
        {"16 columns, shifted", TextureSpanPerspectiveShifted, TextureSpanAffineShifted, 15, 0x1000, 0x100000},
        {"depths within 0x800, shifted", TextureSpanPerspectiveShifted, TextureSpanAffineShifted, 40, 0x10000, 0x17F00},
        {"far left end, shifted", TextureSpanPerspectiveShifted, TextureSpanAffineShifted, 40, 0x2000000, 0x1000},
        {"transparent, 16 columns", TransparentSpanPerspectiveShifted, TransparentSpanAffineShifted, 15, 0x1000, 0x100000},
        {"n 16, plain", TextureSpanPerspective, TextureSpanAffine, 16, 0x10000, 0x1000000},
        {"equal depths, plain", TextureSpanPerspective, TextureSpanAffine, 40, 0x100000, 0x100000},
        {"far end, plain", TextureSpanPerspective, TextureSpanAffine, 40, 0x10000, 32768000},
        {"transparent, n 16", TransparentSpanPerspective, TransparentSpanAffine, 16, 0x10000, 0x1000000},
    };
    for (const Case& c : cases) {
        const auto expected = draw(c.affine, 2, 2 + c.xr, c.zl, c.zr);
        EXPECT_EQ(draw(c.perspective, 2, 2 + c.xr, c.zl, c.zr), expected) << c.name;
    }
    // One pixel more and enough depth change: corrected.
    EXPECT_NE(draw(TextureSpanPerspective, 2, 19, 0x10000, 0x1000000), draw(TextureSpanAffine, 2, 19, 0x10000, 0x1000000));
    EXPECT_NE(draw(TextureSpanPerspectiveShifted, 2, 18, 0x1000, 0x100000),
              draw(TextureSpanAffineShifted, 2, 18, 0x1000, 0x100000));
}

TEST_F(PerspectiveTest, PlainCorrectionHitsTheExactPositionEvery16Pixels) {
    const std::int32_t zl = 0x10000, zr = 0x100000;
    const int n = 48;
    const auto pixels = draw(TextureSpanPerspective, 0, n, zl, zr, 0, 200 * T);
    // The exact u takes 1/z linearly and maps it back: 0 at pixel 0 and 200 at pixel 48. The
    // corrected pixels at 16 and 32 must lie within one texel of it.
    const double wl = 65536.0 / zl, wr = 65536.0 / zr;
    for (int i : {0, 16, 32, 48}) {
        const double w = wl + (wr - wl) * i / n;
        const double exact = 200.0 * (1.0 / w - 1.0 / wl) / (1.0 / wr - 1.0 / wl);
        EXPECT_NEAR(pixels[static_cast<std::size_t>(i)], exact, 1.0) << "pixel " << i;
    }
    // Linear u at pixel 8 would be 33, and perspective must give less.
    EXPECT_LT(pixels[8], 200 * 8 / n) << "near pixels move slower than linear";
}

TEST_F(PerspectiveTest, ShiftedCorrectionOfAMultipleOf16DividesByNothingLeft) {
    // 32 pixels: two whole blocks and no remainder.
    const auto pixels = draw(TextureSpanPerspectiveShifted, 0, 31, 0x10000, 0x200000, 0, 100 * T);
    // The span covers columns 0 to 31, so column 32 keeps 0x55, and u never decreases along the
    // span.
    EXPECT_EQ(pixels[0], 0);
    for (int i = 1; i < 32; ++i) EXPECT_GE(pixels[static_cast<std::size_t>(i)], pixels[static_cast<std::size_t>(i - 1)]) << i;
    EXPECT_EQ(pixels[32], 0x55);
    EXPECT_LT(pixels[16], 50) << "the near half covers less of the texture";
}

TEST_F(PerspectiveTest, TransparentCorrectionSkipsTexelZeroFromPixelZero) {
    const auto pixels = draw(TransparentSpanPerspective, 0, 40, 0x10000, 0x400000, 0, 100 * T);
    // Texel 0 is transparent, and both forms sample u 0 at their first pixel.
    EXPECT_EQ(pixels[0], 0x55) << "texel 0 at pixel 0";
    EXPECT_NE(pixels[40], 0x55);
    const auto shifted = draw(TransparentSpanPerspectiveShifted, 0, 40, 0x10000, 0x400000, 0, 100 * T);
    EXPECT_EQ(shifted[0], 0x55);
}

TEST_F(PerspectiveTest, ZeroDepthOrAnOverflowAbandonsTheObjectAndIsSkippedOutsideOne) {
    // With callDepth 1, a zero depth or an overflow throws. With 0, the same span draws nothing.
    ShapeState.callDepth = 1;
    EXPECT_ANY_THROW(draw(TextureSpanPerspectiveShifted, 0, 40, 0, 0x100000));
    // Ends on both sides of the eye: the position 16 pixels on is 1.8 spans
    // back, beyond 32 bits for a span of 0x7F000000.
    EXPECT_ANY_THROW(draw(TransparentSpanPerspectiveShifted, 0, 40, 0x100000, -0x100000, 0, 0x7F000000));
    // The same ends with a span of 0x100000 stay within 32 bits and draw.
    EXPECT_NO_THROW(draw(TransparentSpanPerspectiveShifted, 0, 40, 0x100000, -0x100000, 0, 0x100000));
    ShapeState.callDepth = 0;
    const auto pixels = draw(TextureSpanPerspectiveShifted, 0, 40, 0, 0x100000);
    EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](std::uint8_t p) { return p == 0x55; }));
}

// ---- picture and shimmer ------------------------------------------------------------------------

TEST_F(SpanTest, PictureWrapsAt512AndNeedsAWholePicture) {
    // Texels repeat every 16 in each direction, so a pixel shows (u & 15) + 16 (v & 15).
    texture([](int u, int v) { return static_cast<std::uint8_t>((u & 15) + 16 * (v & 15)); }, 512);
    span(0, 4, 1, 510 * T, 1023 * T, 514 * T, 1023 * T);
    PictureSpan();
    // u from 510 to 514 wraps at 512 to 510, 511, 0, 1, 2, and v 1023 wraps to 511, which is
    // pattern row 15.
    const int columns[] = {510, 511, 0, 1, 2};
    for (int x = 0; x <= 4; ++x) EXPECT_EQ(at(x, 1), (columns[x] & 15) + 16 * 15) << x;
    // With a texture byte count below 512 x 512, the span is not drawn.
    ShapeTextureBytes = 256 * 256;
    span(0, 4, 2, 0, 0, 4 * T, 0);
    PictureSpan();
    EXPECT_EQ(at(0, 2), 0x55) << "a 256 x 256 texture is no picture";
}

TEST_F(SpanTest, ShimmerShiftsPixelsWithinTheWindowAndWrapsU) {
    // Row 0: 3 where u < 5, else 0; row 1 all 1: without the wrap at 256,
    // u = 256.. would read row 1.
    texture([](int u, int v) { return static_cast<std::uint8_t>(v == 0 ? (u < 5 ? 3 : 0) : 1); });
    for (int x = 0; x < 32; ++x) at(x, 6) = static_cast<std::uint8_t>(x);
    span(0, 10, 6, 250 * T, 0, 260 * T, 0);
    ShimmerSpan();
    // From x 6, u passes 256 and wraps to texel 3, so pixel x shows the pixel 3 to its right, x +
    // 3. Before that, texel 0 leaves the pixel as it was.
    for (int x = 0; x <= 10; ++x) EXPECT_EQ(at(x, 6), x < 6 ? x : x + 3) << x;
    // Limited to the window's right edge minus 3; a zero texture changes nothing.
    for (int x = 0; x < 32; ++x) at(x, 6) = static_cast<std::uint8_t>(x);
    // A right edge of 20 limits the shift to x 17.
    SetClipWindow(0, 20, 0, 15);
    texture([](int, int) { return std::uint8_t{3}; });
    span(10, 31, 6, 0, 0, 21 * T, 0);
    ShimmerSpan();
    for (int x = 10; x < 32; ++x) EXPECT_EQ(at(x, 6), x <= 17 ? x + 3 : x) << x;
    // An all-zero texture leaves the row as it was.
    texture([](int, int) { return std::uint8_t{0}; });
    const auto before = row(6);
    span(0, 31, 6, 0, 0, 31 * T, 0);
    ShimmerSpan();
    EXPECT_EQ(row(6), before);
}

TEST_F(SpanTest, SpansPastTheTargetWriteOnlyInsideIt) {
    // u | 1 is never 0, so the transparent span writes as well.
    texture([](int u, int) { return static_cast<std::uint8_t>(u | 1); });
    for (SpanRoutine routine : {TextureSpanAffineShifted, TextureSpanAffine, TransparentSpanAffine, FillSpanXor,
                                DitheredShadedSpan, TextureSpanPerspectiveShifted}) {
        // Each routine draws a span running 40 columns past both sides of the 32-wide target.
        span(-40, 70, 3, 0, 0, 110 * T, 0);
        SpanLeft.depth = 0x1000;
        SpanRight.depth = 0x200000;
        routine();
    }
    // The same span cut: the first column samples u = 40.
    std::fill(pixels_.begin(), pixels_.end(), 0x55);
    // 110 texels over 110 columns gives u = x + 40 after the cut, so column 0 shows 40 | 1 = 41
    // and column 31 shows 71.
    span(-40, 70, 3, 0, 0, 110 * T, 0);
    TextureSpanAffine();
    EXPECT_EQ(at(0, 3), 41);
    EXPECT_EQ(at(31, 3), 71);
}

// ---- the byte-row kernels' two paths ------------------------------------------------------------

TEST(SpanRows, VectorPathsWriteWhatThePlainLoopsWrite) {
    // Without a vector path, both flags would run the plain loop and there would be nothing to
    // compare.
    if (!SpanVectorPath) GTEST_SKIP() << "no vector path on this processor";
    std::uint8_t base[64];
    for (int i = 0; i < 64; ++i) base[i] = static_cast<std::uint8_t>(i * 37 + 11);
    // Marks at 20, 21 and 33 give CountRow something to count, and the zero at 5 lies inside
    // TransparentRow's source, base + 3.
    base[20] = base[21] = base[33] = 0xE5;
    base[5] = 0;
    // Every start from 0 to 15 with every length from 0 to 40 ends by byte 55. The rows stay
    // inside the 64 bytes, and whole buffers are compared, so bytes written outside a row also
    // show.
    for (int align = 0; align < 16; ++align) {
        for (int length = 0; length <= 40; ++length) {
            auto both = [&](auto op) {
                std::uint8_t plain[64], fast[64];
                std::memcpy(plain, base, 64);
                std::memcpy(fast, base, 64);
                // Each kernel runs once on each copy: the plain loop with false and the vector
                // path with true.
                op(plain + align, false);
                op(fast + align, true);
                return std::memcmp(plain, fast, 64) == 0;
            };
            const auto n = static_cast<std::size_t>(length);
            EXPECT_TRUE(both([n](std::uint8_t* p, bool v) { XorRow(p, n, 0x5A, v); })) << align << " " << length;
            EXPECT_TRUE(both([n](std::uint8_t* p, bool v) { AndRow(p, n, 0x5A, v); })) << align << " " << length;
            EXPECT_TRUE(both([n](std::uint8_t* p, bool v) { OrRow(p, n, 0x5A, v); })) << align << " " << length;
            EXPECT_TRUE(both([n](std::uint8_t* p, bool v) { LightenRow(p, n, v); })) << align << " " << length;
            EXPECT_TRUE(both([n](std::uint8_t* p, bool v) { DarkenRow(p, n, v); })) << align << " " << length;
            EXPECT_TRUE(both([n](std::uint8_t* p, bool v) { CheckerRow(p, n, 0x77, v); })) << align << " " << length;
            EXPECT_TRUE(both([&](std::uint8_t* p, bool v) { TransparentRow(p, base + 3, n, v); })) << align << " " << length;
            EXPECT_EQ(CountRow(base + align, n, 0xE5, true), CountRow(base + align, n, 0xE5, false)) << align << " " << length;
        }
    }
    std::uint8_t all[256];
    for (int i = 0; i < 256; ++i) all[i] = static_cast<std::uint8_t>(i);
    // The vector lighten and darken paths over all 256 values must match LightenTable and
    // DarkenTable.
    LightenRow(all, 256, true);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(all[i], LightenTable[static_cast<std::size_t>(i)]) << i;
    for (int i = 0; i < 256; ++i) all[i] = static_cast<std::uint8_t>(i);
    DarkenRow(all, 256, true);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(all[i], DarkenTable[static_cast<std::size_t>(i)]) << i;
    std::uint8_t marks[40];
    std::memset(marks, 0xE5, sizeof marks);
    // A row of 40 marks must count 40 on the vector path.
    EXPECT_EQ(CountRow(marks, 40, 0xE5, true), 40u);
}

}  // namespace
