// Bitmap fonts and text printing on a small two-glyph font: loading and the
// font table, the text state, measuring and wrapping, the window cases of
// printing against a recording DrawTable, and the software glyph routines'
// pixels at every edge of a 32 x 16 target.
#include "render/font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/datapath.h"
#include "hwacl/tables.h"
#include "render/textwin.h"
#include "render/logbase.h"
#include "render/swglyph.h"
#include "tests/render/font_fixture.h"
#include "tests/support/fatal_throw.h"
#include "tests/support/workdir.h"

namespace {

// One glyph routine call records which routine ran, the glyph's width, the pen position and the
// four clip amounts the text state held at the call.
struct GlyphCall {
    std::string kind;
    int width, x, y;
    unsigned left, right, top, bottom;
    bool operator==(const GlyphCall&) const = default;
};
std::vector<GlyphCall> calls;
std::vector<std::vector<int>> rects;

// This takes a snapshot of TextState at the moment a glyph routine runs.
void record(const char* kind, const GlyphRecord& glyph) {
    calls.push_back({kind, glyph.width, TextState.textX, TextState.textY, TextState.clipLeft, TextState.clipRight,
                     TextState.clipTop, TextState.clipBottom});
}

class FontTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetFontTextState();
        calls.clear();
        rects.clear();
        table_ = {};
        // Each routine records under its own name: "fast" and "cut" for bit glyphs, "bytefast" and
        // "bytecut" for byte glyphs. Filled rectangles are kept as colour and corners.
        table_.bitGlyph = [](const GlyphRecord& g) { record("fast", g); };
        table_.bitGlyphClipped = [](const GlyphRecord& g) { record("cut", g); };
        table_.byteGlyph = [](const GlyphRecord& g) { record("bytefast", g); };
        table_.byteGlyphClipped = [](const GlyphRecord& g) { record("bytecut", g); };
        table_.fillRectClipped = [](int c, int x0, int y0, int x1, int y1) { rects.push_back({c, x0, y0, x1, y1}); };
        // The previous table is restored in TearDown, so other tests keep their own table.
        previous_ = CurrentDrawTable;
        CurrentDrawTable = &table_;
        // The window is 320 x 200 with inclusive bounds, and the default fixture is the current
        // font.
        SetTextWindow(0, 319, 0, 199);
        font_ = fromFixture(FontFixture{});
        SetFont(font_);
    }
    void TearDown() override {
        CurrentDrawTable = previous_;
        ResetFontTextState();
        // Every font read through fromFixture is freed, including ones a test made current.
        for (BitmapFont* font : owned_) FreeFont(font);
    }
    BitmapFont* fromFixture(const FontFixture& fixture) {
        const std::string bytes = fixture.image();
        // A refused image returns null and is not tracked for freeing.
        BitmapFont* font = ReadFontImage(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        if (font != nullptr) owned_.push_back(font);
        return font;
    }

    DrawTable table_{};
    DrawTable* previous_ = nullptr;
    BitmapFont* font_ = nullptr;
    std::vector<BitmapFont*> owned_;
};

TEST_F(FontTest, FileImageGivesHeaderAndGlyphRecords) {
    ASSERT_NE(font_, nullptr);
    EXPECT_EQ(GetFontHeight(font_), 8);
    EXPECT_EQ(GetFontWidth(font_), 6);
    // Descent is height less ascent, 8 - 6 = 2.
    EXPECT_EQ(GetFontDescent(font_), 2);
    EXPECT_EQ(font_->glyphs[static_cast<unsigned char>('A')].width, 5);
    EXPECT_EQ(font_->glyphs[static_cast<unsigned char>('A')].height, 8);
    ASSERT_NE(font_->glyphs[static_cast<unsigned char>('A')].pixels, nullptr);
    // The first row byte has five set bits from the top. 'Z' has no record in the fixture, so it
    // has no pixels.
    EXPECT_EQ(font_->glyphs[static_cast<unsigned char>('A')].pixels[0], 0xF8);
    EXPECT_EQ(font_->glyphs[static_cast<unsigned char>('Z')].pixels, nullptr);
}

TEST_F(FontTest, UnusableImagesAreRefused) {
    FontFixture fixture;
    std::string good = fixture.image();
    // 2065 bytes is one short of the header and glyph records, so the image is refused.
    EXPECT_EQ(ReadFontImage(reinterpret_cast<const std::uint8_t*>(good.data()), 2065), nullptr);
    EXPECT_EQ(ReadFontImage(nullptr, 4000), nullptr);
    // Glyph rows past the end of the file.
    EXPECT_EQ(ReadFontImage(reinterpret_cast<const std::uint8_t*>(good.data()), good.size() - 1), nullptr);
    FontFixture negative;
    negative.widths['A'] = -1;
    EXPECT_EQ(fromFixture(negative), nullptr);
    FontFixture negativeHeight;
    negativeHeight.height = -3;
    EXPECT_EQ(fromFixture(negativeHeight), nullptr);
    FontFixture noKind;
    // Flags 8 alone sets neither the bit kind (2) nor the byte kind (4).
    noKind.flags = 8;
    EXPECT_EQ(fromFixture(noKind), nullptr);
}

TEST_F(FontTest, SetFontChoosesGlyphRoutinesByFlags) {
    EXPECT_EQ(TextState.spacing, 1);
    SetTextPos(10, 20);
    Print("A");
    FontFixture bytes;
    bytes.flags = 4;
    bytes.spacing = 2;
    SetFont(fromFixture(bytes));
    EXPECT_EQ(TextState.spacing, 2);
    SetTextPos(10, 20);
    Print("A");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].kind, "fast");
    EXPECT_EQ(calls[1].kind, "bytefast");
    BitmapFont bad{};
    // A zeroed font is rejected with a fatal error. Null is accepted and leaves no font current,
    // but Print then fails fatally.
    EXPECT_FATAL(SetFont(&bad), "SetFont() - Attempt to set unsupported/Invalid font");
    SetFont(nullptr);
    EXPECT_EQ(CurrentFont(), nullptr);
    ResetFontTextState();
    EXPECT_FATAL(Print("A"), "Print(): No valid font set");
}

TEST_F(FontTest, WidthsFitsAndLineCounts) {
    // Each glyph adds its width plus spacing 1, so 'A' adds 6, 'B' 10 and ' ' 4, giving 6 + 10 + 4
    // + 6 = 26.
    EXPECT_EQ(GetTextWidth("AB A"), 6 + 10 + 4 + 6);
    EXPECT_EQ(GetTextWidth("AZ"), 6 + 1);  // a glyph of width 0 still adds the spacing
    // The result is the index of the last character that fits below the limit. Two As are 12 wide,
    // which fits under 13 (index 1) but not under 12 (index 0), and empty text gives -1.
    EXPECT_EQ(GetTextFitEnd("AAA", 13), 1);
    EXPECT_EQ(GetTextFitEnd("AAA", 12), 0);
    EXPECT_EQ(GetTextFitEnd("", 50), -1);
    EXPECT_EQ(LineFitCount("AA", 13), 2);
    // 'A', ' ', 'A' is 16 wide, over 15, so the break falls at the space and one character counts.
    EXPECT_EQ(LineFitCount("A AA", 15), 1);  // stops at the last space
    EXPECT_EQ(LineFitCount("AAAA", 10), 0);  // no space: nothing fits
    SetFont(nullptr);
    EXPECT_EQ(GetTextWidth("AB"), 0);
}

TEST_F(FontTest, PrintAdvancesByFixedOrProportionalWidths) {
    SetTextPos(10, 20);
    // Print returns 1 even though 'Z' has no pixels.
    EXPECT_EQ(Print("AZB"), 1);
    // Fixed advance 6 + spacing 1 for every glyph, the empty one too.
    EXPECT_EQ(TextState.textX, 10 + 3 * 7);
    FontFixture proportional;
    // Adding flag 8 to the bit flag makes Print advance by each glyph's own width plus spacing: 6,
    // then 1, then 10.
    proportional.flags = 2 | 8;
    SetFont(fromFixture(proportional));
    SetTextPos(10, 20);
    Print("AZB");
    EXPECT_EQ(TextState.textX, 10 + 6 + 1 + 10);
    // PrintAt always advances by the glyph widths.
    SetFont(font_);
    calls.clear();
    EXPECT_EQ(PrintAt(7, 10, 20, "AZB"), 1);
    EXPECT_EQ(TextState.textX, 10 + 6 + 1 + 10);
    // PrintAt sets both the colour and the colour base from its first argument.
    EXPECT_EQ(TextState.textColour, 7);
    EXPECT_EQ(TextState.colourBase, 7);
    ASSERT_EQ(calls.size(), 3u);
    // The empty 'Z' still reaches the glyph routine, at x = 10 + 6 = 16.
    EXPECT_EQ(calls[1].x, 16);
    // Only the first character is printed, so the pen ends at 16.
    PrintAtN(7, 10, 20, "AZB", 1);
    EXPECT_EQ(TextState.textX, 16);
}

TEST_F(FontTest, WindowCasesCutGlyphsOrSkipTheText) {
    // The window covers columns 20..40 and rows 30..50.
    SetTextWindow(20, 40, 30, 50);
    // Cut by the top, rows 26..33 against top 30 leave 4 rows cut, and by the left, columns 17..21
    // against 20 lose 3. At x 36 Print counts the glyph out to column 41, one past 40, so 1 column
    // is cut.
    struct Case {
        const char* name;
        int x, y;
        int result;
        std::vector<GlyphCall> expected;
        int penX;
    };
    // Rows are y - 6 .. y + 1 (ascent 6, height 8).
    const Case cases[] = {
        {"inside", 25, 40, 1, {{"fast", 5, 25, 40, 0, 0, 0, 0}}, 32},
        {"baseline row above the window", 25, 21, 0, {}, 25},
        {"top row below the window", 25, 57, 0, {}, 25},
        {"pen right of the window", 41, 40, 0, {}, 41},
        {"cut by the top", 25, 32, 1, {{"cut", 5, 25, 32, 0, 0, 4, 0}}, 32},
        {"cut by the bottom", 25, 50, 1, {{"cut", 5, 25, 50, 0, 0, 0, 1}}, 32},
        {"cut by the left", 17, 40, 1, {{"cut", 5, 17, 40, 3, 0, 0, 0}}, 24},
        {"last column at the right edge", 36, 40, 1, {{"cut", 5, 36, 40, 0, 1, 0, 0}}, 43},
        {"left of the window", 10, 40, 1, {}, 17},
    };
    // Print returns 1 in every case, and a skipped glyph leaves the pen where it was, except left
    // of the window, where nothing is drawn but the pen still moves 7. PrintAt returns 0 exactly
    // in the skipped cases.
    for (const Case& c : cases) {
        calls.clear();
        SetTextPos(c.x, c.y);
        EXPECT_EQ(Print("A"), 1) << c.name;
        EXPECT_EQ(calls, c.expected) << c.name;
        EXPECT_EQ(TextState.textX, c.penX) << c.name;
        calls.clear();
        EXPECT_EQ(PrintAt(3, c.x, c.y, "A"), c.result) << c.name;
    }
    // PrintAt's right edge is x + w - 1: the same glyph fits uncut.
    calls.clear();
    PrintAt(3, 36, 40, "A");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, "fast");
    // The return shows whether the position lies in the window: column 20 is its left edge and 19
    // is outside.
    EXPECT_EQ(SetTextPos(20, 30), 1);
    EXPECT_EQ(SetTextPos(19, 30), 0);
    EXPECT_EQ(MoveTextPos(1, 20), 1);
    EXPECT_EQ(MoveTextPos(0, 1), 0);
}

TEST_F(FontTest, AlignmentsWrapsAndBoxes) {
    struct Case {
        int h, v, x, y;
    };
    // h 4 ends the text at x (100 - 6 = 94) and h 5 centres it (97). v 2 moves the row down a full
    // height of 8 and v 5 by half of it, while the values 7 and 9 leave the point unchanged.
    const Case cases[] = {{0, 0, 100, 50}, {4, 0, 94, 50}, {5, 0, 97, 50}, {0, 2, 100, 58}, {0, 5, 100, 54}, {7, 9, 100, 50}};
    for (const Case& c : cases) {
        calls.clear();
        PrintfAligned(1, 100, 50, c.h, c.v, "%c", 'A');
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].x, c.x) << c.h << "," << c.v;
        EXPECT_EQ(calls[0].y, c.y) << c.h << "," << c.v;
    }
    calls.clear();
    // 'AA AA A' is drawn on three rows 10 apart, and the row count 3 is returned.
    EXPECT_EQ(PrintWrapped(20, 2, 5, 10, 2, "%s", "AA AA A"), 3);
    std::vector<int> rows;
    for (const GlyphCall& call : calls) rows.push_back(call.y);
    EXPECT_EQ(rows, (std::vector<int>{14, 14, 24, 24, 34}));
    calls.clear();
    // Here only the first 'A' is drawn and 1 is returned, so the six-A word ends the output rather
    // than being split.
    EXPECT_EQ(PrintWrapped(20, 2, 5, 10, 0, "A AAAAAA A"), 1);
    EXPECT_EQ(calls.size(), 1u);
    SetTextPos(100, 50);
    PrintBoxedCentred(9, "AA");
    ASSERT_EQ(rects.size(), 1u);
    // The box runs 2 pixels past the glyph cells: the text spans columns 94..105 and rows 44..51,
    // which gives 92..107 and 42..53.
    EXPECT_EQ(rects[0], (std::vector<int>{9, 92, 42, 107, 53}));
    // Centred text starts at 100 - 6 = 94, so the second 'A' is drawn at 94 + 7.
    EXPECT_EQ(calls.back().x, 100 - 6 + 7);
}

class FontFileTest : public FontTest {
protected:
    void SetUp() override {
        FontTest::SetUp();
        dir_ = testWorkDir("fontfile");
        // KBT names the base folder, and resetBaseDir makes it be read again; TearDown undoes
        // both.
        setenv("KBT", dir_.c_str(), 1);
        resetBaseDir();
        FontFixture().write(dir_, "small", 8);
    }
    void TearDown() override {
        unsetenv("KBT");
        resetBaseDir();
        FontTest::TearDown();
    }
    std::filesystem::path dir_;
};

TEST_F(FontFileTest, LoadsOnceCaseBlindAndRunsOutAtFifty) {
    BitmapFont* font = LoadFont("small", 8);
    ASSERT_NE(font, nullptr);
    // Names match without regard to case, and an already loaded font is returned again.
    EXPECT_EQ(LoadFont("SMALL", 8), font);
    EXPECT_EQ(LoadFont("small", 9), nullptr);
    EXPECT_EQ(LoadFont("missing", 8), nullptr);
    for (int size = 1; size < 50; ++size) FontFixture().write(dir_, "small", 100 + size);
    for (int size = 1; size < 50; ++size) EXPECT_NE(LoadFont("small", 100 + size), nullptr);
    // With 50 fonts loaded, even a size that has no file ends in the fatal error.
    EXPECT_FATAL(LoadFont("small", 7), "Ran out of spare font space");
    ResetFontTextState();
    // After the reset there is room again, and the name still matches in any case.
    EXPECT_NE(LoadFont("Small", 8), nullptr);
}

// The software glyph routines against a 32 x 16 target.
class GlyphPixelTest : public FontTest {
protected:
    void SetUp() override {
        FontTest::SetUp();
        ResetLogbaseState();
        std::fill(std::begin(pixels_), std::end(pixels_), 0);
        // The software routines write into Logbase, here the 32 x 16 buffer, through its row
        // table.
        Logbase.buffer = pixels_;
        Logbase.width = 32;
        Logbase.height = 16;
        BuildRowTable(32, 16);
        // Real glyph drawing replaces the recorders for these tests.
        table_.bitGlyph = DrawBitGlyph;
        table_.bitGlyphClipped = DrawBitGlyphClipped;
        table_.byteGlyph = DrawByteGlyph;
        table_.byteGlyphClipped = DrawByteGlyphClipped;
    }
    void TearDown() override {
        ResetLogbaseState();
        FontTest::TearDown();
    }
    int count() const {
        int n = 0;
        for (std::uint8_t p : pixels_) n += p != 0;
        return n;
    }
    std::uint8_t pixels_[32 * 16];
};

TEST_F(GlyphPixelTest, BitAndByteGlyphsAtEachEdge) {
    FontFixture bytes;
    bytes.flags = 4;
    BitmapFont* byteFont = fromFixture(bytes);
    for (BitmapFont* font : {font_, byteFont}) {
        SetFont(font);
        struct Case {
            const char* name;
            int x, y, pixels;
        };
        // A full 5 x 8 cell; the window is larger than the target.
        const Case cases[] = {{"inside", 3, 8, 40}, {"left", -2, 8, 24}, {"right", 29, 8, 24},
                              {"top", 3, 3, 25},    {"bottom", 3, 15, 35}, {"corner", 30, 16, 12},
                              {"outside", 40, 8, 0}};
        SetTextWindow(-100, 400, -100, 400);
        // A full cell is 40 pixels. At x -2 only columns 0..2 remain (24), at x 29 columns 29..31
        // (24), at y 3 rows 0..4 (25), at y 15 rows 9..15 (35), and at (30, 16) 2 columns by 6
        // rows (12).
        for (const Case& c : cases) {
            std::fill(std::begin(pixels_), std::end(pixels_), 0);
            PrintAt(16, c.x, c.y, "A");
            EXPECT_EQ(count(), c.pixels) << c.name << " flags " << int(font->flags);
        }
        // Cut by the window: only the columns and rows inside are written.
        SetTextWindow(4, 6, 2, 4);
        std::fill(std::begin(pixels_), std::end(pixels_), 0);
        PrintAt(16, 3, 8, "A");
        EXPECT_EQ(count(), 9);
        EXPECT_EQ(pixels_[2 * 32 + 3], 0);
        EXPECT_NE(pixels_[2 * 32 + 4], 0);
        EXPECT_NE(pixels_[4 * 32 + 6], 0);
        EXPECT_EQ(pixels_[4 * 32 + 7], 0);
        EXPECT_EQ(pixels_[5 * 32 + 6], 0);
    }
    // Bit glyphs take the colour, byte glyphs add the base to their pixels.
    SetTextWindow(0, 31, 0, 15);
    std::fill(std::begin(pixels_), std::end(pixels_), 0);
    SetFont(font_);
    PrintAt(16, 0, 6, "B");
    // 'B' is a frame, so its corner takes colour 16 and the pixel just inside it stays 0.
    EXPECT_EQ(pixels_[0], 16);
    EXPECT_EQ(pixels_[1 * 32 + 1], 0);
    SetFont(byteFont);
    PrintAt(250, 10, 6, "A");
    // Byte pixels are row + 1 plus the base: row 0 gives 251, and row 7 gives 258, which wraps to
    // 2 in a byte.
    EXPECT_EQ(pixels_[10], static_cast<std::uint8_t>(250 + 1));
    EXPECT_EQ(pixels_[7 * 32 + 10], static_cast<std::uint8_t>(250 + 8));
}

}  // namespace

namespace {

// The fonts the build makes in the build folder (the base directory), each
// loaded by the name callers use and printed into a target.
TEST_F(GlyphPixelTest, EveryShippedFontLoadsAndPrints) {
    // The base folder now points at the build folder, where the shipped fonts are.
    setenv("KBT", Q71_BINARY_DIR, 1);
    resetBaseDir();
    struct Shipped {
        const char* name;
        int size;
        bool proportional;
    };
    const Shipped fonts[] = {{"helvetic", 20, true}, {"TOPAZPRO", 20, false}, {"TOPAZPRO", 10, false},
                             {"univers", 20, true},  {"MICRO", 8, false},     {"hudfont", 8, false},
                             {"HUDFONT", 8, false},  {"newhud", 7, false},    {"newhud", 13, false}};
    for (const Shipped& shipped : fonts) {
        BitmapFont* font = LoadFont(shipped.name, shipped.size);
        ASSERT_NE(font, nullptr) << shipped.name << " " << shipped.size;
        EXPECT_EQ(GetFontHeight(font), shipped.size);
        EXPECT_EQ((font->flags & FONT_FLAG_PROPORTIONAL) != 0, shipped.proportional) << shipped.name;
        // For a proportional font 'W' must be wider than '.', and for a fixed font it only needs a
        // positive width.
        EXPECT_GT(font->glyphs[static_cast<unsigned char>('W')].width, font->glyphs[static_cast<unsigned char>('.')].width * (shipped.proportional ? 1 : 0));
        EXPECT_NE(font->glyphs[0xE9].pixels, nullptr);
        SetFont(font);
        SetTextWindow(0, 31, 0, 15);
        std::fill(std::begin(pixels_), std::end(pixels_), 0);
        // The row is set to the ascent, capped at 15, so the glyphs start at row 0 whenever the
        // ascent fits on the target.
        PrintAt(5, 0, std::min<int>(15, font->ascent), "Hi");
        EXPECT_GT(count(), 4) << shipped.name << " " << shipped.size;
    }
    unsetenv("KBT");
    resetBaseDir();
}

}  // namespace

namespace {

TEST_F(FontTest, FontTextWidthUsesTheFontsOwnSpacing) {
    FontFixture wide;
    wide.spacing = 3;
    BitmapFont* other = fromFixture(wide);
    // Each glyph adds the given font's spacing of 3, so 'A' is 5 + 3 and 'B' is 9 + 3.
    EXPECT_EQ(GetFontTextWidth(other, "AB"), 5 + 3 + 9 + 3);
    EXPECT_EQ(GetFontTextWidth(font_, "AB"), 5 + 1 + 9 + 1);  // whatever font is current
    EXPECT_EQ(GetFontTextWidth(nullptr, "AB"), 0);
}

}  // namespace
