// The interface drawing utilities: palettes, row blits, centred and
// two-colour text by pixels, picture sets, the fade of a region.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "gui/bitmaps.h"
#include "gui/drawutil.h"
#include "gui/feconfig.h"
#include "gui/guialloc.h"
#include "render/font.h"
#include "render/drawlist.h"
#include "render/logbase.h"
#include "render/swdraw.h"
#include "hwacl/tables.h"
#include "render/textwin.h"
#include "render/viewclip.h"
#include "tests/gui/guifixture.h"
#include "tests/render/font_fixture.h"
#include "tests/support/fatal_throw.h"
#include "tests/support/workdir.h"

namespace {

// Entry n of the ramp has all three guns equal to n, since palette byte i holds i / 3; so bytes
// 600 to 602 are 200 and entry 12 is (12, 12, 12).
std::array<std::uint8_t, 768> ramp() {
    std::array<std::uint8_t, 768> palette{};
    for (int i = 0; i < 768; ++i) palette[i] = static_cast<std::uint8_t>(i / 3);
    return palette;
}

TEST(DrawUtil, ScalePaletteHoldsItsRangeAndShiftsBothWays) {
    auto source = ramp();
    std::array<std::uint8_t, 768> out{};
    // First -4 and last 256 lie outside the palette and are held to 0 and 255; with shift 0 each
    // entry is copied unchanged, so the whole ramp comes through.
    ScalePalette(out.data(), source.data(), -4, 256, 0);
    EXPECT_EQ(out, source);  // shift 0 copies, first -4 and last 256 held to 0..255
    // Only entries 10 and 11 are shifted left by 2: byte 30 holds 10 and becomes 40, byte 35 holds
    // 11 and becomes 44; byte 36 keeps the 12 from the previous copy.
    ScalePalette(out.data(), source.data(), 10, 11, 2);
    EXPECT_EQ(out[30], 40);
    EXPECT_EQ(out[35], 44);
    EXPECT_EQ(out[36], 12);  // entry 12 untouched
    // With a null target the result goes back into the source, and a negative shift shifts right:
    // entry 200 gives 200 >> 3 = 25.
    ScalePalette(nullptr, source.data(), 0, 255, -3);
    EXPECT_EQ(source[3 * 200], 25);  // back into the source
}

// Red and green take the entry's grey and blue becomes 32 + 223 × grey / 255, so black gives (0,
// 0, 32), white stays (255, 255, 255), and grey 30 gives blue 32 + 6690 / 255 = 58.
TEST(DrawUtil, TintPaletteGreysTowardsBlue) {
    std::array<std::uint8_t, 768> source{};
    for (int gun = 0; gun < 3; ++gun) source[3 * 1 + gun] = 255;  // entry 1 white, entry 0 black
    source[3 * 2] = 90;                                             // entry 2 a red of grey 30
    source[3 * 3] = 200;                                            // entry 3 below the first tinted: copied
    std::array<std::uint8_t, 768> out{};
    TintPalette(out.data(), source.data(), 0, 2);
    EXPECT_EQ((std::vector<int>{out[0], out[1], out[2]}), (std::vector<int>{0, 0, 32}));
    EXPECT_EQ((std::vector<int>{out[3], out[4], out[5]}), (std::vector<int>{255, 255, 255}));
    EXPECT_EQ((std::vector<int>{out[6], out[7], out[8]}), (std::vector<int>{30, 30, 32 + 223 * 30 / 255}));
    EXPECT_EQ(out[9], 0);  // past the last entry nothing is written
    // The second call tints from entry 3 on, so entry 2 (bytes 6 to 8) is copied from the source
    // unchanged.
    TintPalette(out.data(), source.data(), 3, 3);
    EXPECT_EQ(out[6], 90);  // below the first tinted entry: copied
}

// The source is 8 wide and 5 high with byte i holding i + 1, so source row r, column c holds 8r +
// c + 1; row 2 starts with 17, which is what the first case shows at target row 0.
TEST(DrawUtil, BlitRowsToBitmapSkipsRowsAndCutsColumnsOutsideTheTarget) {
    std::vector<std::uint8_t> source(8 * 5);
    for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<std::uint8_t>(i + 1);
    struct Case {
        const char* name;
        int x, y, rowLength, rows;
        std::vector<int> expected;  // 6 x 4 target, 0 untouched
    };
    // Rows above or below the 6 × 4 target are skipped, columns past either edge are cut, and a
    // row is never wider than the source pitch or the target: the last case asks for 20 and gets
    // the 6 columns 1 to 6.
    const std::vector<Case> cases = {
        {"y -2 with 5 rows copies the last 3 into rows 0-2", 1, -2, 3, 5,
         {0, 17, 18, 19, 0, 0, 0, 25, 26, 27, 0, 0, 0, 33, 34, 35, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"right edge cuts the row", 4, 2, 5, 1,
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 0, 0, 0, 0, 0, 0}},
        {"left edge cuts the row start", -2, 3, 4, 9,
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 4, 0, 0, 0, 0}},
        {"wholly right of the target", 6, 0, 4, 2, std::vector<int>(24, 0)},
        {"row length above the source pitch copies the pitch", 0, 0, 20, 1,
         {1, 2, 3, 4, 5, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh zeroed target for each case, so any byte that is not 0 was written by that case
        // alone.
        std::vector<std::uint8_t> target(24, 0);
        // The arguments are the target, x and y, the target's 6 × 4 size, the source with its
        // pitch of 8, a 0, then the row length and the number of rows.
        BlitRowsToBitmap(target.data(), c.x, c.y, 6, 4, source.data(), 8, 0, c.rowLength, c.rows);
        EXPECT_EQ(std::vector<int>(target.begin(), target.end()), c.expected);
    }
}

// Points the shared draw and frame tables at a software set held in the fixture and makes the
// fixture font current; the globals it changes (the two tables and Logbase) are saved first and
// put back in TearDown.
class TextDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        savedDraw_ = CurrentDrawTable;
        savedFrame_ = CurrentFrameTable;
        savedLogbase_ = Logbase;
        InstallSoftwareSet(draw_, frame_, nullptr);
        CurrentDrawTable = &draw_;
        CurrentFrameTable = &frame_;
        // The font is read from an in-memory image of the fixture font, and SetFont only runs
        // after ReadFontImage has returned a font.
        std::string image = FontFixture{}.image();
        font_ = ReadFontImage(reinterpret_cast<const std::uint8_t*>(image.data()), image.size());
        ASSERT_NE(font_, nullptr);
        SetFont(font_);
    }
    void TearDown() override {
        // The font is unset before it is freed, so it is never current while being freed.
        SetFont(nullptr);
        FreeFont(font_);
        Logbase = savedLogbase_;
        CurrentDrawTable = savedDraw_;
        CurrentFrameTable = savedFrame_;
    }
    BitmapFont* font_ = nullptr;
    DrawTable draw_{};
    FrameTable frame_{};
    DrawTable* savedDraw_ = nullptr;
    FrameTable* savedFrame_ = nullptr;
    LogbaseState savedLogbase_{};
};

// Whether any row of a row-major buffer of the given width has a non-zero pixel in the column.
bool columnSet(const std::vector<std::uint8_t>& pixels, int width, int height, int column) {
    for (int row = 0; row < height; ++row)
        if (pixels[static_cast<std::size_t>(row * width + column)]) return true;
    return false;
}

TEST_F(TextDrawing, DrawCentredTextCentresAndStartsAtZeroWhenTooWide) {
    std::vector<std::uint8_t> pixels(20 * 12, 0);
    int depth = LogbaseDepth();
    DrawCentredText("A", pixels.data(), 20, 12, font_, 7);
    EXPECT_EQ(LogbaseDepth(), depth);  // the drawing target is restored
    // The text starts at (20 − width) / 2; column x must be inked and x − 1 empty, which relies on
    // the fixture's 'A' having ink in its first column.
    const int x = (20 - GetFontTextWidth(font_, "A")) / 2;
    EXPECT_FALSE(columnSet(pixels, 20, 12, x - 1));
    EXPECT_TRUE(columnSet(pixels, 20, 12, x));
    std::vector<std::uint8_t> wide(20 * 12, 0);
    // Eight characters at 7 each need 56 columns, more than 20, so the text starts at column 0
    // instead of a negative x.
    DrawCentredText("AAAAAAAA", wide.data(), 20, 12, font_, 7);
    EXPECT_TRUE(columnSet(wide, 20, 12, 0));
}

TEST_F(TextDrawing, PrintTwoColourColoursLiteralsAndConversions) {
    std::vector<std::uint8_t> pixels(40 * 12, 0);
    SetLogbase(pixels.data(), 40, 12);
    SetTextWindow(0, 39, 0, 11);
    SetTextPos(0, 8);
    PrintTwoColour(3, 9, "A%sA%%", "B");
    // 'A' in the text colour, 'B' in the value colour, 'A' again.
    auto colourAt = [&](int column) {
        for (int row = 0; row < 12; ++row)
            if (int c = pixels[static_cast<std::size_t>(row * 40 + column)]) return c;
        return 0;
    };
    // The fixture font is not proportional: every character advances 7 (6 and
    // the spacing of 1), so the second 'A' covers the end of the 9-wide 'B'.
    EXPECT_EQ(colourAt(0), 3);
    EXPECT_EQ(colourAt(4), 3);
    EXPECT_EQ(colourAt(5), 0);
    EXPECT_EQ(colourAt(7), 9);
    EXPECT_EQ(colourAt(13), 9);
    EXPECT_EQ(colourAt(14), 3);
    EXPECT_EQ(colourAt(18), 3);
    EXPECT_EQ(colourAt(19), 0);  // "%%" prints a percent sign, which has no glyph here
}

TEST_F(TextDrawing, PrintShadowedIsOneOnlyWhenBothPrintsLayInTheWindow) {
    std::vector<std::uint8_t> pixels(40 * 12, 0);
    SetLogbase(pixels.data(), 40, 12);
    SetTextWindow(0, 39, 0, 11);
    // The shadow setting is shared state; it is cleared at the end of the test so later prints
    // carry no shadow.
    SetShadow(5, 1);
    // The return value is 1 because both the text and its shadow, one row lower, lie inside the
    // 12-row window.
    EXPECT_EQ(PrintShadowed(2, 0, 8, "%c", 'A'), 1);
    EXPECT_EQ(pixels[static_cast<std::size_t>(8 * 40 + 5)], 5);  // the shadow's right column, one lower
    // At baseline 17 the text's last row is the window's last; the shadow, one lower, lies wholly below.
    EXPECT_EQ(PrintShadowed(2, 0, 17, "A"), 0);
    EXPECT_EQ(PrintShadowed(2, 0, 16, "A"), 1);
    SetShadow(0, 0);
}

// SelectBitmapRegion points Logbase at the region, opens the text window over all of it and puts
// ProjectionCentre at half its size: 30 / 2 = 15 and 20 / 2 = 10.
TEST_F(TextDrawing, SelectBitmapRegionMakesTheRegionTheWholeTarget) {
    std::vector<std::uint8_t> pixels(30 * 20, 0);
    BitmapRegion region;
    region.width = 30;
    region.height = 20;
    region.pixels = pixels.data();
    SelectBitmapRegion(&region);
    EXPECT_EQ(Logbase.buffer, pixels.data());
    EXPECT_EQ(Logbase.width, 30);
    EXPECT_EQ(Logbase.height, 20);
    EXPECT_EQ(std::vector<int>({TextWindow.left, TextWindow.right, TextWindow.top, TextWindow.bottom}),
              (std::vector<int>{0, 29, 0, 19}));
    EXPECT_EQ(ProjectionCentre.x, 15);
    EXPECT_EQ(ProjectionCentre.y, 10);
    // The view clip is reset at the end; Logbase itself is restored by the fixture's TearDown.
    ResetViewClip();
}

class PictureUtil : public GuiThreadTest {};

TEST_F(PictureUtil, ShowBitmapRegionPartSetsColoursOnlyForAVisiblePart) {
    GuiWindow window;
    open(window, 33);
    BitmapRegion region;
    region.width = 8;
    region.height = 8;
    region.blitWidth = 8;
    region.blitHeight = 8;
    AddBitmapRegion(&region, &window);
    std::array<std::uint8_t, 768> palette{};
    palette.fill(200);
    // Reads the red of entry 0 in the colour table of the region's memory device context, which
    // only a palette update can change.
    auto firstRed = [&] {
        plat::RgbQuad table[256];
        plat::GetDIBColorTable(Gui.regions.entries[region.slot].memoryDc, 0, 256, table);
        return static_cast<int>(table[0].red);
    };
    int before = firstRed();
    // The starting red must differ from 200, or the checks below could not tell whether the
    // palette was set.
    ASSERT_NE(before, 200);
    ShowBitmapRegionPart(0, 0, 8, 0, &region, palette.data());   // bottom 0: nothing
    ShowBitmapRegionPart(0, 8, 8, 12, &region, palette.data());  // wholly below the region: nothing
    EXPECT_EQ(firstRed(), before);
    // This part starts left of the region and runs past its bottom, but rows 2 to 7 are visible,
    // so the palette is set.
    ShowBitmapRegionPart(-5, 2, 20, 50, &region, palette.data());
    EXPECT_EQ(firstRed(), 200);
}

TEST_F(PictureUtil, LoadPictureSetStopsAtItsMaximumAndTints) {
    InitGuiAlloc();
    std::filesystem::path dir = testWorkDir("pictureset") / "set";
    std::filesystem::create_directories(dir);
    // All four files are written as 4 × 3 PCX pictures with pixel x + 4y and entry 1 red; only the
    // three ending in .pcx match the pattern.
    for (const char* name : {"a.pcx", "b.pcx", "c.pcx", "other.txt"})
        writePcx((dir / name).string(), 4, 3, [](int x, int y) { return x + 4 * y; },
                 [](int i) { return static_cast<std::uint32_t>(i == 1 ? 0xFC0000 : 0); });
    PictureEntry entries[3];
    // The pattern is upper case yet matches the lower-case names; the maximum of 2 stops the load
    // after a.pcx and b.pcx, and the count loaded is returned.
    EXPECT_EQ(LoadPictureSet(dir.string().c_str(), "*.PCX", entries, 2, 4, 3, 1), 2);
    EXPECT_NE(std::string(entries[0].path).find("a.pcx"), std::string::npos);
    EXPECT_NE(std::string(entries[1].path).find("b.pcx"), std::string::npos);
    EXPECT_EQ(entries[2].path[0], '\0');
    ASSERT_NE(entries[0].pixels, nullptr);
    // Pixel 5 is x = 1, y = 1, which holds 1 + 4 × 1 = 5.
    EXPECT_EQ(entries[0].pixels[5], 5);
    EXPECT_EQ(entries[0].width, 4);
    ASSERT_NE(entries[0].palette, nullptr);
    EXPECT_EQ(entries[0].palette[3], 252);  // 6-bit 63 widened
    ASSERT_NE(entries[0].tintedPalette, nullptr);
    // Entry 1 is red 252 alone, whose grey is 252 / 3 = 84, so its tinted blue is 32 + 223 × 84 /
    // 255.
    EXPECT_EQ(entries[0].tintedPalette[3 + 2], 32 + 223 * 84 / 255);
    // A directory that does not exist yields a count of 0 rather than a fatal error;
    // LoadPictureFile on a missing file is fatal.
    EXPECT_EQ(LoadPictureSet((dir / "none").string().c_str(), "*", entries, 2, 4, 3, 0), 0);
    EXPECT_FATAL(LoadPictureFile("no_such_picture.pcx", 0, 0, 4, 4, entries[0].palette, entries[0].pixels),
                 "Unable to load file no_such_picture.pcx");
}

TEST_F(PictureUtil, FadeInEndsWithThePalette) {
    GuiWindow window;
    open(window, 33);
    BitmapRegion region;
    region.width = 8;
    region.height = 8;
    region.blitWidth = 8;
    region.blitHeight = 8;
    AddBitmapRegion(&region, &window);
    ASSERT_GE(region.slot, 0);
    std::array<std::uint8_t, 768> palette{};
    // Values (i × 7) & 0xFF cover 0 to 255, so an unwidened 8-bit palette is expected in the
    // table, not a 6-bit one.
    for (int i = 0; i < 768; ++i) palette[i] = static_cast<std::uint8_t>((i * 7) & 0xFF);
    // Whatever steps the fade takes, its last step must leave the region's colour table equal to
    // the palette.
    FadeInBitmapRegion(&region, palette.data());
    plat::RgbQuad table[256];
    ASSERT_EQ(plat::GetDIBColorTable(Gui.regions.entries[region.slot].memoryDc, 0, 256, table), 256u);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(table[i].red, palette[i * 3]) << i;
        EXPECT_EQ(table[i].blue, palette[i * 3 + 2]) << i;
    }
}

}  // namespace
