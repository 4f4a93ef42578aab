// The software drawing set's 2D slots and its installer: the slot registry,
// rectangles, the screen clear, filled circles, the three bitmap fonts, the
// patterned line and the outline slot, each at the edges of its target and
// window; and the 2D golden sampler (320 x 200 through our day palette).
#include "render/swdraw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "render/drawlist.h"
#include "render/font.h"
#include "render/logbase.h"
#include "render/polypipe.h"
#include "render/shapeint.h"
#include "render/spans.h"
#include "render/swglyph.h"
#include "render/swscan.h"
#include "render/swtext.h"
#include "render/textwin.h"
#include "render/viewclip.h"
#include "tests/render/day_palette.h"
#include "tests/render/font_fixture.h"
#include "tests/support/golden.h"

namespace {

constexpr int W = 320, H = 200;

// Fixture that installs the software set into its own zeroed DrawTable and points the globals at a
// zeroed W x H byte target. It saves every global it changes and restores them in TearDown, so no
// test leaks windows, fonts or tables into the next.
class SoftwareSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The globals are saved before InstallSoftwareSet and the window setters change them;
        // TearDown writes these copies back.
        savedLogbase_ = Logbase;
        savedState_ = ShapeState;
        savedTable_ = CurrentDrawTable;
        savedText_ = TextState;
        savedWindow_ = TextWindow;
        InstallSoftwareSet(table_, frame_, nullptr);
        // CurrentDrawTable is pointed at the table the tests inspect, so the global and table_
        // name the same slots.
        CurrentDrawTable = &table_;
        target(W, H);
        ResetViewClip();
        // Both windows start out covering the whole target, so nothing is clipped unless a test
        // narrows a window.
        SetClipWindow(0, W - 1, 0, H - 1);
        SetTextWindow(0, W - 1, 0, H - 1);
        ShapeState.colourRow = nullptr;
        // Colour 9 is the value most pixel counts look for after circle and polygon fills.
        ShapeState.polygonColour = 9;
        // With attribute -1 the circle span routine is FillStyleTable[0], because entry -1 plus
        // one is index 0; see the circle fill-style test.
        ShapeState.polygonAttribute = -1;
    }
    void TearDown() override {
        Logbase = savedLogbase_;
        ShapeState = savedState_;
        CurrentDrawTable = savedTable_;
        TextState = savedText_;
        TextWindow = savedWindow_;
        // The view window is reset here too, because tests narrow it with SetClipWindow.
        ResetViewClip();
    }
    // A target of exactly width x height bytes (ASan sees any write outside).
    void target(int width, int height) {
        // The target is zero-filled, so an undrawn pixel always reads 0, and many checks rely on
        // that.
        pixels_.assign(static_cast<std::size_t>(width) * height, 0);
        Logbase.buffer = pixels_.data();
        // The row table is rebuilt for the new size before the width and height are stored.
        BuildRowTable(width, height);
        Logbase.width = width;
        Logbase.height = height;
    }
    // Row-major with a stride of Logbase.width, so it still works after target() changes the size.
    // It has no bounds check, so x and y must lie inside the current target.
    std::uint8_t pixel(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * Logbase.width + x]; }
    int count(std::uint8_t colour) const {
        return static_cast<int>(std::count(pixels_.begin(), pixels_.end(), colour));
    }
    // Pixels of `colour` inside the rectangle (inclusive).
    int countIn(std::uint8_t colour, int x0, int y0, int x1, int y1) const {
        // Both corners are inclusive; for example (10, 20)-(50, 60) spans 41 x 41 pixels.
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) n += pixel(x, y) == colour;
        return n;
    }

    std::vector<std::uint8_t> pixels_;
    // Zero-initialised, so any slot the installer does not fill reads as empty, which the slot
    // loop below checks.
    DrawTable table_{};
    FrameTable frame_{};
    LogbaseState savedLogbase_{};
    ShapeInterpreterState savedState_{};
    DrawTable* savedTable_ = nullptr;
    TextStateRecord savedText_{};
    TextWindowRecord savedWindow_{};
};

TEST_F(SoftwareSetTest, InstallerFillsEverySlotOfTheSet) {
    // Expected scanner for each polygon kind: kind 0 is the outline; 7, 8 and 15 to 20 use the
    // near test; 11 has no last line; every other kind uses ScanPolygon.
    for (int kind = 0; kind < DT_POLYGON_KINDS; ++kind) {
        DrawPolygonFn expected = ScanPolygon;
        if (kind == 0) expected = DrawPolygonOutline;
        if (kind == 7 || kind == 8 || (kind >= 15 && kind <= 20)) expected = ScanPolygonNearTest;
        if (kind == 11) expected = ScanPolygonNoLastLine;
        EXPECT_EQ(table_.polygon[kind], expected) << "polygon kind " << kind;
    }
    EXPECT_EQ(table_.printText6, PrintText6);
    EXPECT_EQ(table_.patternedLine, DrawPatternedLine);
    EXPECT_EQ(table_.fillRect, FillRect);
    EXPECT_EQ(table_.fillRectClipped, FillRectClipped);
    EXPECT_EQ(table_.printText8Clipped, PrintText8Clipped);
    EXPECT_EQ(table_.bitGlyph, DrawBitGlyph);
    EXPECT_EQ(table_.bitGlyphClipped, DrawBitGlyphClipped);
    EXPECT_EQ(table_.byteGlyph, DrawByteGlyph);
    EXPECT_EQ(table_.byteGlyphClipped, DrawByteGlyphClipped);
    EXPECT_EQ(table_.clearScreen, ClearScreen);
    EXPECT_EQ(table_.fillCircle, FillCircle);
    EXPECT_EQ(table_.printText9, PrintText9);
    EXPECT_EQ(table_.showFrameDouble, ShowFrameDouble);
    EXPECT_EQ(table_.showFrameTriple, ShowFrameTriple);
    EXPECT_EQ(table_.saveScreen, SaveScreen);
    EXPECT_EQ(table_.restoreScreen, RestoreScreen);
    // Every slot a caller may call holds a routine; the hardware tints and
    // the reserved slots stay empty.
    for (int slot = 0; slot < DT_SLOTS; ++slot) {
        // Five reserved ids, DT_UNUSED_46 and every slot from DT_RED_TINT onward must be empty;
        // every other slot must be set.
        const bool reserved = slot == DT_RESERVED_26 || slot == DT_RESERVED_30 || slot == DT_RESERVED_37 ||
                              slot == DT_RESERVED_39 || slot == DT_RESERVED_50 || slot == DT_UNUSED_46 ||
                              slot >= DT_RED_TINT;
        EXPECT_EQ(tableSlotSet(table_, slot), !reserved) << "slot " << slot;
    }
    // Called with a null pointer, the software set must return 0.
    EXPECT_EQ(table_.playerShadow(3, nullptr), 0) << "the player's shadow exists only under hardware";
}

TEST_F(SoftwareSetTest, FillRectTakesEachPairInEitherOrder) {
    // Colour 4, x from 20 down to 10 and y from 30 down to 25, both inclusive: 11 x 6 = 66 pixels.
    FillRect(4, 20, 30, 10, 25);
    EXPECT_EQ(count(4), 11 * 6);
    // The picture from the reversed corners is kept so the ordered call can be compared with it
    // byte for byte.
    std::vector<std::uint8_t> swapped = pixels_;
    std::fill(pixels_.begin(), pixels_.end(), 0);
    FillRect(4, 10, 25, 20, 30);
    EXPECT_EQ(pixels_, swapped);
    EXPECT_EQ(pixel(10, 25), 4);
    EXPECT_EQ(pixel(20, 30), 4);
    EXPECT_EQ(pixel(21, 30), 0);
}

TEST_F(SoftwareSetTest, UnclippedSlotsNeverWriteOutsideTheTarget) {
    // A 32 x 16 target, so every call below reaches past at least one of its edges.
    target(32, 16);
    SetClipWindow(0, 500, 0, 500);  // a window larger than the target
    SetTextWindow(0, 500, 0, 500);
    // Corners beyond all four edges must still fill exactly the 512 target pixels and nothing
    // more.
    FillRect(3, -10, -10, 100, 100);
    EXPECT_EQ(count(3), 32 * 16);
    PrintText6(5, 28, 13, "WWW");
    PrintText9(5, -4, -3, "MMM");
    PrintText8Clipped(5, 30, 14, "XX");
    FillCircle(31, 15, 40);
    // Pattern first, then colour and the two end points; the line starts above and left of the
    // target and ends beyond it.
    PatternedLineRecord line{0xFF, {4, -10, -10, 100, 60}};
    DrawPatternedLine(line);
    FontFixture fixture;
    // Fonts read from the fixture with flags 2 and 4 are drawn through the bit glyph slot and the
    // byte glyph slot respectively.
    for (std::uint8_t flags : {std::uint8_t{2}, std::uint8_t{4}}) {
        fixture.flags = flags;
        const std::string image = fixture.image();
        BitmapFont* font = ReadFontImage(reinterpret_cast<const std::uint8_t*>(image.data()), image.size());
        ASSERT_NE(font, nullptr);
        // The glyph slots are called with only the glyph, so the font and position are placed in
        // TextState first: one cell overhangs the bottom right and one the left.
        TextState.currentFont = font;
        TextState.textX = 28;
        TextState.textY = 14;
        (flags == 2 ? table_.bitGlyph : table_.byteGlyph)(font->glyphs[static_cast<unsigned char>('A')]);
        TextState.textX = -3;
        TextState.textY = 2;
        (flags == 2 ? table_.bitGlyph : table_.byteGlyph)(font->glyphs[static_cast<unsigned char>('B')]);
        // The current font is cleared before FreeFont so TextState does not keep a pointer to
        // freed memory.
        TextState.currentFont = nullptr;
        FreeFont(font);
    }
    // The clip window is larger than the target, so only x 20..31 and y 10..15 are filled: 12 x 6
    // = 72 pixels.
    FillRectClipped(6, 20, 10, 300, 300);
    EXPECT_EQ(countIn(6, 20, 10, 31, 15), 12 * 6);
}

TEST_F(SoftwareSetTest, FillRectClippedHoldsToTheViewWindow) {
    // Arguments are x0, x1, y0, y1, giving a view window of x 10..50 and y 20..60.
    SetClipWindow(10, 50, 20, 60);
    FillRectClipped(7, 0, 0, 9, 100);  // wholly left of it
    EXPECT_EQ(count(7), 0);
    // Reversed corners that enclose the window must fill exactly the window, 41 x 41 = 1681
    // pixels.
    FillRectClipped(7, 100, 100, 0, 0);
    EXPECT_EQ(count(7), 41 * 41);
    EXPECT_EQ(countIn(7, 10, 20, 50, 60), 41 * 41);
}

TEST_F(SoftwareSetTest, ClearScreenClearsTheTargetsOwnSize) {
    // The buffer is 64 bytes longer than the 64 x 40 target and filled with 0xEE. ClearScreen must
    // zero the 2560 target bytes and leave the extra 64 alone.
    std::vector<std::uint8_t> bigger(64 * 40 + 64, 0xEE);
    Logbase.buffer = bigger.data();
    BuildRowTable(64, 40);
    Logbase.width = 64;
    Logbase.height = 40;
    ClearScreen();
    EXPECT_EQ(std::count(bigger.begin(), bigger.begin() + 64 * 40, 0), 64 * 40);
    EXPECT_EQ(std::count(bigger.begin() + 64 * 40, bigger.end(), 0xEE), 64);
}

TEST_F(SoftwareSetTest, CircleOfRadiusZeroIsItsCentreAndANegativeRadiusDrawsNothing) {
    // Radius -1 draws nothing; radius 0 draws only the centre, in polygonColour 9.
    FillCircle(100, 50, -1);
    EXPECT_EQ(count(9), 0);
    FillCircle(100, 50, 0);
    EXPECT_EQ(count(9), 1);
    EXPECT_EQ(pixel(100, 50), 9);
}

TEST_F(SoftwareSetTest, CircleIsSymmetricAndReachesItsRadius) {
    // Each pixel of the 13 x 13 box around the centre is compared with its mirror across x, across
    // y and across the diagonal.
    FillCircle(100, 100, 5);
    for (int dy = -6; dy <= 6; ++dy)
        for (int dx = -6; dx <= 6; ++dx) {
            const std::uint8_t p = pixel(100 + dx, 100 + dy);
            EXPECT_EQ(p, pixel(100 - dx, 100 + dy));
            EXPECT_EQ(p, pixel(100 + dx, 100 - dy));
            EXPECT_EQ(p, pixel(100 + dy, 100 + dx)) << "octants";
        }
    // The axis ends at distance 5 are set and distance 6 is not. The corner (95, 95) lies about
    // 7.07 away, so it stays empty.
    EXPECT_EQ(pixel(95, 100), 9);
    EXPECT_EQ(pixel(105, 100), 9);
    EXPECT_EQ(pixel(100, 95), 9);
    EXPECT_EQ(pixel(94, 100), 0);
    EXPECT_EQ(pixel(95, 95), 0);
}

TEST_F(SoftwareSetTest, RadiiAbove1000DrawAs1000) {
    // The centre is far below the target. Clamped to 1000, the circle's top reaches y 1100 - 1000
    // = 100, so row 100 is set and row 99 is not.
    FillCircle(160, 1100, 5000);
    const std::vector<std::uint8_t> capped = pixels_;
    std::fill(pixels_.begin(), pixels_.end(), 0);
    FillCircle(160, 1100, 1000);
    EXPECT_EQ(pixels_, capped);
    EXPECT_EQ(pixel(160, 100), 9);
    EXPECT_EQ(pixel(160, 99), 0);
}

TEST_F(SoftwareSetTest, CircleOutsideTheWindowDrawsNothingAndACrossingOneIsClipped) {
    // Window x and y 50..150. A circle at x 20 with radius 29 reaches only x 49, one column short,
    // so it draws nothing.
    SetClipWindow(50, 150, 50, 150);
    FillCircle(20, 100, 29);
    EXPECT_EQ(count(9), 0);
    // This circle straddles the left edge: every coloured pixel must lie in the window, including
    // column 50 and the right extreme at x 70.
    FillCircle(50, 100, 20);
    EXPECT_GT(count(9), 0);
    EXPECT_EQ(count(9), countIn(9, 50, 50, 150, 150));
    EXPECT_EQ(pixel(50, 100), 9);
    EXPECT_EQ(pixel(70, 100), 9);
}

// Global because the routine placed in FillStyleTable is a capture-less lambda.
std::vector<int> circleRows;

TEST_F(SoftwareSetTest, CirclesFillInTheSpanRoutineOfTheFillStyle) {
    struct Case {
        std::int32_t attribute, entry;
    };
    // Attributes from -1 to 26 map to FillStyleTable[attribute + 1]; out-of-range values such as
    // 27 and -5 fall back to entry -1, which is index 0.
    for (const Case c : {Case{-1, -1}, Case{0, 0}, Case{10, 10}, Case{26, 26}, Case{27, -1}, Case{-5, -1}}) {
        ShapeState.polygonAttribute = c.attribute;
        EXPECT_EQ(CircleSpanRoutine(), FillStyleTable[c.entry + 1]) << c.attribute;
    }
    ShapeState.polygonAttribute = 12;
    // Attribute 12 selects entry 13. The entry is saved and restored so later tests get the
    // original routine.
    const SpanRoutine saved = FillStyleTable[13];
    circleRows.clear();
    FillStyleTable[13] = [] {
        // SpanLeft.y is 16.16 fixed point, so shifting right by 16 gives the row. FlatSpan still
        // runs so the pixel counts below hold.
        circleRows.push_back(SpanLeft.y >> 16);
        FlatSpan();
    };
    FillCircle(60, 60, 3);
    FillStyleTable[13] = saved;
    ASSERT_FALSE(circleRows.empty());
    // Radius 3 around row 60 gives spans on rows 57 through 63 only.
    EXPECT_EQ(*std::min_element(circleRows.begin(), circleRows.end()), 57);
    EXPECT_EQ(*std::max_element(circleRows.begin(), circleRows.end()), 63);
    EXPECT_EQ(count(9), countIn(9, 57, 57, 63, 63));
    EXPECT_EQ(pixel(57, 60), 9);
}

// The pixels set by one glyph of a font drawn at (x, y).
int glyphBits(const std::uint8_t* rows, int height, int columns, unsigned firstBit) {
    // Counts the set bits among each row's first `columns` bits, starting at firstBit and moving
    // one bit right per column; with firstBit 0x20 and 6 columns that is bits 0x20 down to 0x01.
    int n = 0;
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < columns; ++c) n += (rows[r] & (firstBit >> c)) != 0;
    return n;
}

TEST_F(SoftwareSetTest, EachFontWritesItsGlyphBitsAndAdvances) {
    struct Case {
        void (*print)(int, int, int, const char*);
        const std::uint8_t* (*glyph)(unsigned char);
        int rows, columns, advance, top;
        unsigned firstBit;
    };
    // For each font: print routine, glyph lookup, rows, columns, advance, row offset from y, and
    // leading bit. The 8-pixel font starts 2 rows above y.
    const Case cases[] = {
        {PrintText6, Font6Glyph, 5, 6, 6, 0, 0x20},
        {PrintText9, Font9Glyph, 6, 8, 9, 0, 0x80},
        {PrintText8Clipped, Font8Glyph, 9, 7, 8, -2, 0x80},
    };
    for (const Case& c : cases) {
        std::fill(pixels_.begin(), pixels_.end(), 0);
        // The second character starts one advance to the right. Each cell must hold exactly its
        // glyph's bits, and nothing may be drawn elsewhere.
        c.print(12, 40, 60, "A\xC1");
        EXPECT_EQ(countIn(12, 40, 60 + c.top, 40 + c.columns - 1, 60 + c.top + c.rows - 1),
                  glyphBits(c.glyph('A'), c.rows, c.columns, c.firstBit));
        EXPECT_EQ(countIn(12, 40 + c.advance, 60 + c.top, 40 + c.advance + c.columns - 1, 60 + c.top + c.rows - 1),
                  glyphBits(c.glyph(0xC1), c.rows, c.columns, c.firstBit));
        EXPECT_GT(count(12), 0);
        EXPECT_EQ(count(12), glyphBits(c.glyph('A'), c.rows, c.columns, c.firstBit) +
                                 glyphBits(c.glyph(0xC1), c.rows, c.columns, c.firstBit));
        std::fill(pixels_.begin(), pixels_.end(), 0);
        // An empty string must draw nothing.
        c.print(12, 40, 60, "");
        EXPECT_EQ(count(12), 0);
    }
    // Glyph numbers: c & 0x3f, and the 8-pixel font's second set for bit 7.
    EXPECT_EQ(Font6Glyph('A'), Font6Glyph('A' | 0x80));
    EXPECT_NE(Font6Glyph('A'), Font6Glyph('a'));
    EXPECT_EQ(Font9Glyph('0'), Font9Glyph('0' | 0x40));
    EXPECT_NE(Font8Glyph(0xC1), Font8Glyph('A'));
    EXPECT_EQ(Font8Glyph(0xC1), Font8Glyph(0xE1));
}

TEST_F(SoftwareSetTest, Text8DrawsOnlyTheInsidePixelsOfACharacterHalfOutsideTheWindow) {
    // Reference picture drawn with the whole-target text window.
    PrintText8Clipped(12, 100, 50, "MW");
    const std::vector<std::uint8_t> whole = pixels_;
    std::fill(pixels_.begin(), pixels_.end(), 0);
    struct Window {
        int x0, x1, y0, y1;
    };
    // Windows that cut the left, right, top and bottom of the text, and a last one that cuts all
    // four. Inside each window the pixels must match the reference; outside they must be 0.
    for (const Window w : {Window{103, 319, 0, 199}, Window{0, 110, 0, 199}, Window{0, 319, 51, 199},
                           Window{0, 319, 0, 52}, Window{104, 110, 49, 52}}) {
        std::fill(pixels_.begin(), pixels_.end(), 0);
        SetTextWindow(w.x0, w.x1, w.y0, w.y1);
        PrintText8Clipped(12, 100, 50, "MW");
        for (int y = 40; y < 60; ++y)
            for (int x = 95; x < 120; ++x) {
                const bool inside = x >= w.x0 && x <= w.x1 && y >= w.y0 && y <= w.y1;
                EXPECT_EQ(pixel(x, y), inside ? whole[y * W + x] : 0) << x << "," << y;
            }
    }
    // Rows wholly above or below the window: nothing.
    std::fill(pixels_.begin(), pixels_.end(), 0);
    // With a top offset of -2 and 9 rows, text at y 50 covers rows 48..56, all above row 58.
    SetTextWindow(0, 319, 58, 199);
    PrintText8Clipped(12, 100, 50, "MW");
    EXPECT_EQ(count(12), 0);
}

TEST_F(SoftwareSetTest, PatternedLinesPlotWhereThePatternsBitOneIsSet) {
    // Colour 5 on row 20 from x 10 to 41 is 32 pixels; 0xAA plots every other one, starting with
    // the first, giving 16.
    PatternedLineRecord record{0xAA, {5, 10, 20, 41, 20}};
    DrawPatternedLine(record);
    EXPECT_EQ(countIn(5, 10, 20, 41, 20), 16);
    for (int x = 10; x <= 41; ++x) EXPECT_EQ(pixel(x, 20), (x - 10) % 2 == 0 ? 5 : 0) << x;
    record = {0xFF, {6, 10, 30, 41, 30}};
    DrawPatternedLine(record);
    EXPECT_EQ(countIn(6, 10, 30, 41, 30), 32);
}

std::vector<std::string> outlineLines;

TEST_F(SoftwareSetTest, OutlineSlotDrawsEveryEdgeFromTheLastVertexThroughSlotTwentyNine) {
    outlineLines.clear();
    // The globalLine slot of table_ is replaced by a recorder that writes each line as
    // colour:x0,y0-x1,y1.
    table_.globalLine = [] {
        const LineRecord& l = GlobalLine.line;
        outlineLines.push_back(std::to_string(l.colour) + ":" + std::to_string(l.x0) + "," + std::to_string(l.y0) +
                               "-" + std::to_string(l.x1) + "," + std::to_string(l.y1));
    };
    ShapeVertex v[3]{};
    const int corners[3][2] = {{10, 5}, {30, 25}, {2, 25}};
    VertexList list{};
    list.count = 3;
    for (int i = 0; i < 3; ++i) {
        // The 0xFFFF fraction is dropped in the recorded ends, which read 10, 30 and 2.
        v[i].screenX = corners[i][0] * 0x10000 + 0xFFFF;
        v[i].screenY = corners[i][1] * 0x10000;
        list.vertex[i] = &v[i];
    }
    RasterPolygon polygon{};
    polygon.list = &list;
    ShapeState.polygonColour = 44;
    DrawPolygonOutline(polygon);
    // The first edge runs from the last vertex back to the first; the others follow the list in
    // order.
    const std::vector<std::string> expected = {"44:2,25-10,5", "44:10,5-30,25", "44:30,25-2,25"};
    EXPECT_EQ(outlineLines, expected);
}

TEST_F(SoftwareSetTest, ShapeColourCellPacksThreeBytes) {
    // Packed high to low: 0x12, 0x34, 0x56 become 0x123456. NoShapeColour leaves the cell
    // unchanged, and ClearShapeColour zeroes it.
    SetShapeColour(0x12, 0x34, 0x56);
    EXPECT_EQ(ShapeColourCell, 0x123456u);
    NoShapeColour();
    EXPECT_EQ(ShapeColourCell, 0x123456u);
    ClearShapeColour();
    EXPECT_EQ(ShapeColourCell, 0u);
}


TEST_F(SoftwareSetTest, TwoDimensionalSampler) {
    std::fill(pixels_.begin(), pixels_.end(), 0x51);  // sky blue backdrop
    // The three fonts; 8-pixel text across the 2D window's edges.
    PrintText6(0x0F, 4, 4, "6 PIXEL FONT: ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    PrintText6(0x0F, 4, 11, "0123456789 !\"#$%&'()*+,-./:;<=>?@[\\]^_");
    PrintText9(0xA4, 4, 20, "9 PIXEL FONT 0123456789");
    PrintText8Clipped(0x0C, 4, 34, "8 PIXEL FONT \xC1\xC2\xC3 ABC 789");
    FillRect(0x03, 60, 44, 259, 71);
    // A text window inside the 0x03 rectangle clips both lines on every side.
    SetTextWindow(64, 250, 50, 66);
    PrintText8Clipped(0x8F, 58, 48, "TEXT CUT BY THE 2D WINDOW ON EVERY SIDE");
    PrintText8Clipped(0x8F, 58, 64, "TEXT CUT BY THE 2D WINDOW ON EVERY SIDE");
    SetTextWindow(0, W - 1, 0, H - 1);
    // Rectangles, in either corner order, and clipped to the view window.
    FillRect(0x28, 8, 80, 40, 100);
    FillRect(0x2C, 60, 100, 44, 84);
    // The view window clips the FillRectClipped call and the circles that follow, until it is
    // reset below.
    SetClipWindow(70, 300, 78, 190);
    FillRectClipped(0x98, 64, 80, 90, 96);
    // Circles of radius 0, 5, 20 crossing the window, 5000 as 1000.
    ShapeState.polygonColour = 0xAF;
    FillCircle(110, 90, 0);
    FillCircle(125, 90, 5);
    FillCircle(300, 100, 20);
    ShapeState.polygonColour = 0x6A;
    // Drawn with radius 1000, so the circle's top lies at y 1140 - 1000 = 140.
    FillCircle(250, 1140, 5000);
    SetClipWindow(0, W - 1, 0, H - 1);
    // Patterned lines 0xAA and 0xFF.
    PatternedLineRecord dotted{0xAA, {0x0F, 8, 110, 100, 150}};
    DrawPatternedLine(dotted);
    PatternedLineRecord solid{0xFF, {0x00, 8, 118, 100, 158}};
    DrawPatternedLine(solid);
    // Clipped bit and byte glyphs of a small font, cut by the 2D window.
    for (std::uint8_t flags : {std::uint8_t{2}, std::uint8_t{4}}) {
        FontFixture fixture;
        fixture.flags = flags;
        const std::string image = fixture.image();
        BitmapFont* font = ReadFontImage(reinterpret_cast<const std::uint8_t*>(image.data()), image.size());
        ASSERT_NE(font, nullptr);
        SetFont(font);
        // The bit-glyph font goes at 165 and the byte-glyph font at 180. Each is drawn once inside
        // a narrow window and once uncut.
        const int top = flags == 2 ? 165 : 180;
        SetTextWindow(12, 60, top + 2, top + 8);
        PrintAt(0x8C, 8, top + 6, "ABABABAB");
        SetTextWindow(0, W - 1, 0, H - 1);
        PrintAt(0x8C, 70, top + 6, "ABAB");
        SetFont(nullptr);
        FreeFont(font);
    }
    // Each palette index is mapped through the day palette to RGB so the picture can be compared
    // with the golden image.
    const std::vector<std::uint32_t> palette = dayPalette();
    std::vector<std::uint32_t> rgb(pixels_.size());
    for (std::size_t i = 0; i < pixels_.size(); ++i) rgb[i] = palette[pixels_[i]];
    EXPECT_TRUE(matchesGolden("tests/render/golden/draw2d_sampler.png", rgb.data(), W, H));
}

}  // namespace
