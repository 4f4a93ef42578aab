/*
 * Writes 8-bit pixels into Logbase, addressed through its row table: a 6x7 bitmap font,
 * transparent copies from sprite sheets or any buffer, square tiles at full, half or quarter
 * sampling, stretched rows and sparkle noise within ClipWindow. Each drawer takes a direct path
 * when its box lies wholly inside the target, and otherwise cuts to the target's width and to
 * targetRows. Text is also clipped to TextWindow. The drawers that write to Logbase do nothing
 * while its buffer is null.
 */
#include "render/blit.h"

#include <cstring>

#include "render/logbase.h"
#include "render/spanrows.h"
#include "render/textwin.h"
#include "render/viewclip.h"
#include "sim/sides.h"

// Each row byte is read from its top bit, with column k testing 0x80 >> k, so only the upper seven
// bits can show. Entries are chosen by the character code masked to the table size.
const std::uint8_t Font6x7[FONT6X7_GLYPHS][FONT6X7_ROWS] = {
    {0x78, 0x90, 0xB0, 0xF8, 0xF8, 0xD8, 0x90},  // 0 filler
    {0x20, 0x50, 0x88, 0x88, 0xF8, 0x88, 0x88},  // 1 A
    {0xF0, 0x88, 0x88, 0xF0, 0x88, 0x88, 0xF0},  // 2 B
    {0x70, 0x88, 0x80, 0x80, 0x80, 0x88, 0x70},  // 3 C
    {0xF0, 0x88, 0x88, 0x88, 0x88, 0x88, 0xF0},  // 4 D
    {0xF8, 0x80, 0x80, 0xF0, 0x80, 0x80, 0xF8},  // 5 E
    {0xF8, 0x80, 0x80, 0xF0, 0x80, 0x80, 0x80},  // 6 F
    {0x70, 0x80, 0x80, 0xB8, 0x88, 0x88, 0x70},  // 7 G
    {0x88, 0x88, 0x88, 0xF8, 0x88, 0x88, 0x88},  // 8 H
    {0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20},  // 9 I
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x88, 0x70},  // 10 J
    {0x88, 0x90, 0xA0, 0xC0, 0xA0, 0x90, 0x88},  // 11 K
    {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0xF8},  // 12 L
    {0x88, 0xD8, 0xA8, 0x88, 0x88, 0x88, 0x88},  // 13 M
    {0x88, 0xC8, 0xA8, 0xA8, 0x98, 0x98, 0x88},  // 14 N
    {0x70, 0x88, 0x88, 0x88, 0x88, 0x88, 0x70},  // 15 O
    {0xF0, 0x88, 0x88, 0xF0, 0x80, 0x80, 0x80},  // 16 P
    {0x70, 0x88, 0x88, 0x88, 0x88, 0x90, 0x68},  // 17 Q
    {0xF0, 0x88, 0x88, 0xF0, 0xA0, 0x90, 0x88},  // 18 R
    {0x70, 0x88, 0x80, 0x70, 0x08, 0x88, 0x70},  // 19 S
    {0xF8, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20},  // 20 T
    {0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x70},  // 21 U
    {0x88, 0x88, 0x88, 0x88, 0x88, 0x50, 0x20},  // 22 V
    {0x88, 0x88, 0x88, 0x88, 0xA8, 0xD8, 0x88},  // 23 W
    {0x88, 0x88, 0x50, 0x20, 0x50, 0x88, 0x88},  // 24 X
    {0x88, 0x88, 0x88, 0x70, 0x20, 0x20, 0x20},  // 25 Y
    {0xF8, 0x08, 0x10, 0x20, 0x40, 0x80, 0xF8},  // 26 Z
    {0x60, 0x40, 0x40, 0x40, 0x40, 0x40, 0x60},  // 27 [
    {0x78, 0x90, 0xB0, 0xF8, 0xF8, 0xD8, 0x90},  // 28 filler
    {0x30, 0x10, 0x10, 0x10, 0x10, 0x10, 0x30},  // 29 ]
    {0x78, 0x90, 0xB0, 0xF8, 0xF8, 0xD8, 0x90},  // 30 filler
    {0x78, 0x90, 0xB0, 0xF8, 0xF8, 0xD8, 0x90},  // 31 filler
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // 32 space
    {0x20, 0x20, 0x20, 0x20, 0x20, 0x00, 0x20},  // 33 !
    {0x50, 0x50, 0x00, 0x00, 0x00, 0x00, 0x00},  // 34 "
    {0x00, 0x50, 0xF8, 0x50, 0xF8, 0x50, 0x00},  // 35 #
    {0x78, 0x90, 0xB0, 0xF8, 0xF8, 0xD8, 0x90},  // 36 filler
    {0x78, 0x90, 0xB0, 0xF8, 0xF8, 0xD8, 0x90},  // 37 filler
    {0x78, 0x90, 0xB0, 0xF8, 0xF8, 0xD8, 0x90},  // 38 filler
    {0x78, 0x90, 0xB0, 0xF8, 0xF8, 0xD8, 0x90},  // 39 filler
    {0x20, 0x40, 0x40, 0x40, 0x40, 0x40, 0x20},  // 40 (
    {0x40, 0x20, 0x20, 0x20, 0x20, 0x20, 0x40},  // 41 )
    {0x00, 0x88, 0x50, 0xF8, 0x50, 0x88, 0x00},  // 42 *
    {0x00, 0x20, 0x20, 0xF8, 0x20, 0x20, 0x00},  // 43 +
    {0x78, 0x90, 0xB0, 0xF8, 0xF8, 0xD8, 0x90},  // 44 filler
    {0x00, 0x00, 0x00, 0xF8, 0x00, 0x00, 0x00},  // 45 -
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40},  // 46 .
    {0x08, 0x08, 0x10, 0x20, 0x40, 0x80, 0x80},  // 47 /
    {0x70, 0x88, 0x88, 0x88, 0x88, 0x88, 0x70},  // 48 0
    {0x20, 0x60, 0x20, 0x20, 0x20, 0x20, 0x70},  // 49 1
    {0x70, 0x88, 0x08, 0x70, 0x80, 0x80, 0xF8},  // 50 2
    {0x70, 0x88, 0x08, 0x30, 0x08, 0x88, 0x70},  // 51 3
    {0x10, 0x30, 0x50, 0x90, 0xF8, 0x10, 0x10},  // 52 4
    {0xF8, 0x80, 0xF0, 0x08, 0x08, 0x88, 0x70},  // 53 5
    {0x70, 0x88, 0x80, 0xF0, 0x88, 0x88, 0x70},  // 54 6
    {0xF8, 0x08, 0x08, 0x10, 0x10, 0x20, 0x20},  // 55 7
    {0x70, 0x88, 0x88, 0x70, 0x88, 0x88, 0x70},  // 56 8
    {0x70, 0x88, 0x88, 0x78, 0x08, 0x88, 0x70},  // 57 9
    {0x00, 0x00, 0x20, 0x00, 0x00, 0x20, 0x00},  // 58 :
    {0x00, 0x00, 0x20, 0x00, 0x00, 0x20, 0x40},  // 59 ;
    {0x78, 0x90, 0xB0, 0xF8, 0xF8, 0xD8, 0x90},  // 60 filler
    {0x78, 0x90, 0xB0, 0xF8, 0xF8, 0xD8, 0x90},  // 61 filler
    {0x78, 0x90, 0xB0, 0xF8, 0xF8, 0xD8, 0x90},  // 62 filler
    {0x78, 0x90, 0xB0, 0xF8, 0xF8, 0xD8, 0x90},  // 63 filler
};
// Set by PrintFont6x7; a direct call to DrawGlyph6x7 uses whatever colour was set last.
std::uint8_t Font6x7Colour = 0;

namespace {

// Drawing never goes below the smaller of the target's height and LOGBASE_MAX_ROWS.
std::int32_t targetRows() { return Logbase.height < LOGBASE_MAX_ROWS ? Logbase.height : LOGBASE_MAX_ROWS; }

// No bounds check is made, so callers must pass a point already inside the target.
std::uint8_t* pixelAt(std::int32_t x, std::int32_t y) { return Logbase.buffer + Logbase.rowTable[y] + x; }

// A w x h rectangle at (x, y) of the target, cut to it: the first column and
// row kept (from the rectangle's corner) and the size left; false when
// nothing is left.
struct Cut {
    std::int32_t skipX, skipY, w, h;
};
// Worked in 64 bits so that x + w cannot overflow. With x -3, w 10 and width 320, x0 is 0 and x1
// is 7, giving skipX 3 and a width of 7.
bool cutToTarget(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, Cut& cut) {
    if (Logbase.buffer == nullptr || w <= 0 || h <= 0) return false;
    const std::int64_t x0 = x < 0 ? 0 : x, y0 = y < 0 ? 0 : y;
    const std::int64_t x1 = x + w < Logbase.width ? x + w : Logbase.width;
    const std::int64_t y1 = y + h < targetRows() ? y + h : targetRows();
    if (x1 <= x0 || y1 <= y0) return false;
    cut = {static_cast<std::int32_t>(x0 - x), static_cast<std::int32_t>(y0 - y), static_cast<std::int32_t>(x1 - x0),
           static_cast<std::int32_t>(y1 - y0)};
    return true;
}

bool wholeInTarget(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    // Written as x <= width - w rather than x + w <= width, so no sum is formed; true only when
    // the whole rectangle fits.
    return Logbase.buffer != nullptr && x >= 0 && y >= 0 && x <= Logbase.width - w && y <= targetRows() - h;
}

// Rows of a transparent copy, the source rows stride bytes apart.
void transparentRect(const std::uint8_t* source, std::int32_t stride, std::int32_t dx, std::int32_t dy,
                     std::int32_t w, std::int32_t h) {
    Cut cut;
    if (source == nullptr || !cutToTarget(dx, dy, w, h, cut)) return;
    // The source start skips the rows and columns cut off at the top and left, keeping the image
    // aligned with the clipped destination.
    const std::uint8_t* from = source + static_cast<std::ptrdiff_t>(cut.skipY) * stride + cut.skipX;
    // TransparentRow decides which source pixels are left unwritten.
    for (std::int32_t r = 0; r < cut.h; ++r, from += stride)
        TransparentRow(pixelAt(dx + cut.skipX, dy + cut.skipY + r), from, static_cast<std::size_t>(cut.w),
                       SpanVectorPath);
}

// Tile pixels (k x j, k x i) to (dx + j, dy + i), size x size of them.
template <int Size, int Every>
void tileBlit(const std::uint8_t* tile, std::int32_t dx, std::int32_t dy) {
    if (tile == nullptr) return;
    // A tile wholly inside the target takes the fast path; Every 1 copies rows with memcpy, and
    // larger steps sample every Every-th pixel.
    if (wholeInTarget(dx, dy, Size, Size)) {
        for (int i = 0; i < Size; ++i) {
            std::uint8_t* out = pixelAt(dx, dy + i);
            const std::uint8_t* in = tile + i * Every * SPRITE_SHEET_WIDTH;
            if constexpr (Every == 1) {
                std::memcpy(out, in, Size);
            } else {
                for (int j = 0; j < Size; ++j) out[j] = in[j * Every];
            }
        }
        return;
    }
    Cut cut;
    if (!cutToTarget(dx, dy, Size, Size, cut)) return;
    // Partial tiles go pixel by pixel; for Size 8 and Every 2, output (3, 5) reads tile[5 * 2 *
    // SPRITE_SHEET_WIDTH + 3 * 2].
    for (std::int32_t i = cut.skipY; i < cut.skipY + cut.h; ++i)
        for (std::int32_t j = cut.skipX; j < cut.skipX + cut.w; ++j)
            *pixelAt(dx + j, dy + i) = tile[i * Every * SPRITE_SHEET_WIDTH + j * Every];
}

// Glyph pixels whose column and row pass `keep`.
template <typename Keep>
void glyphPixels(std::int32_t x, std::int32_t y, int entry, Keep keep) {
    // Masking again means any int selects some entry of the table.
    const std::uint8_t* rows = Font6x7[entry & (FONT6X7_GLYPHS - 1)];
    for (int r = 0; r < FONT6X7_ROWS; ++r) {
        const std::uint8_t bits = rows[r];
        // Empty rows are skipped without testing their columns.
        if (bits == 0) continue;
        for (int k = 0; k < 7; ++k)
            if ((bits & (0x80 >> k)) != 0 && keep(x + k, y + r)) *pixelAt(x + k, y + r) = Font6x7Colour;
    }
}

bool inTarget(std::int32_t x, std::int32_t y) { return x >= 0 && y >= 0 && x < Logbase.width && y < targetRows(); }

}  // namespace

void DrawGlyph6x7(std::int32_t x, std::int32_t y, int entry) {
    if (Logbase.buffer == nullptr) return;
    // A glyph box wholly inside the target skips the per-pixel test; TextWindow plays no part
    // here.
    if (wholeInTarget(x, y, 7, FONT6X7_ROWS)) {
        glyphPixels(x, y, entry, [](std::int32_t, std::int32_t) { return true; });
        return;
    }
    glyphPixels(x, y, entry, inTarget);
}

void DrawGlyph6x7Clipped(std::int32_t x, std::int32_t y, int entry) {
    if (Logbase.buffer == nullptr) return;
    // Each pixel must lie within TextWindow, whose bounds count as inside, and also within the
    // target.
    glyphPixels(x, y, entry, [](std::int32_t px, std::int32_t py) {
        const TextWindowRecord& w = TextWindow;
        return px >= w.left && px <= w.right && py >= w.top && py <= w.bottom && inTarget(px, py);
    });
}

void PrintFont6x7(std::uint8_t colour, std::int32_t x, std::int32_t y, const char* text) {
    // The colour is stored even when text is null.
    Font6x7Colour = colour;
    if (text == nullptr) return;
    const TextWindowRecord& w = TextWindow;
    // Rejects the whole string when the glyph rows miss TextWindow vertically.
    if (static_cast<std::int64_t>(y) + FONT6X7_ROWS < w.top || y > w.bottom) return;
    const bool rowsInside = y >= w.top && static_cast<std::int64_t>(y) + FONT6X7_ROWS <= w.bottom;
    std::int64_t cx = x;
    for (const char* c = text; *c != '\0'; ++c, cx += FONT6X7_CELL) {
        if (cx >= w.right) break;  // every later cell starts further right
        if (cx + FONT6X7_CELL <= w.left) continue;
        const int entry = static_cast<unsigned char>(*c) & (FONT6X7_GLYPHS - 1);
        const auto cell = static_cast<std::int32_t>(cx);
        // Cells wholly inside TextWindow skip the window test; cells on its edges use the clipped
        // drawer.
        if (rowsInside && w.left <= cx && cx + FONT6X7_CELL < w.right) DrawGlyph6x7(cell, y, entry);
        else DrawGlyph6x7Clipped(cell, y, entry);
    }
}

void BlitSpriteTransparent(const std::uint8_t* sheet, std::int16_t sx, std::int16_t sy, std::uint16_t w,
                           std::uint16_t h, std::int16_t dx, std::int16_t dy) {
    if (sheet == nullptr) return;
    // Only the destination is cut; the source corner (sx, sy) is not bounded within the sheet.
    transparentRect(sheet + static_cast<std::ptrdiff_t>(sy) * SPRITE_SHEET_WIDTH + sx, SPRITE_SHEET_WIDTH, dx, dy, w,
                    h);
}

void BlitTransparent(const std::uint8_t* source, std::int32_t dx, std::int32_t dy, std::int32_t w, std::int32_t h,
                     std::int32_t stride) {
    transparentRect(source, stride, dx, dy, w, h);
}

void StretchRow(const std::uint8_t* source, std::uint8_t* destination, std::uint32_t start, std::int32_t count,
                std::uint32_t step) {
    if (source == nullptr || destination == nullptr) return;
    // The position is 16.16 fixed point: start 0 and step 0x8000 read source pixels 0, 0, 1, 1, 2,
    // 2, doubling the row, while step 0x20000 reads every other pixel.
    for (std::int32_t i = 0; i < count; ++i, start += step) destination[i] = source[start >> 16];
}

void BlitTile16(const std::uint8_t* tile, std::int32_t dx, std::int32_t dy) { tileBlit<16, 1>(tile, dx, dy); }
// Samples every second pixel of a 16x16 tile to give 8x8; the quarter form samples every fourth to
// give 4x4.
void BlitTile16Half(const std::uint8_t* tile, std::int32_t dx, std::int32_t dy) { tileBlit<8, 2>(tile, dx, dy); }
void BlitTile16Quarter(const std::uint8_t* tile, std::int32_t dx, std::int32_t dy) { tileBlit<4, 4>(tile, dx, dy); }

std::int32_t SparkleAttempts(std::int32_t width, std::int32_t height) {
    // The density, 30, divides 100 in single precision.
    constexpr float perPixel = 100.0f / 30.0f;
    // For 320 by 200 this is 520 times about 3.333, truncated to 1733 attempts.
    return static_cast<std::int32_t>(static_cast<float>(static_cast<std::int64_t>(width) + height) * perPixel);
}

void DrawSparkleNoise() {
    // ClipWindow bounds are inclusive, hence the added 1.
    const std::int32_t w = ClipWindow.right - ClipWindow.left + 1;
    const std::int32_t h = ClipWindow.bottom - ClipWindow.top + 1;
    if (w < 1 || h < 1 || Logbase.buffer == nullptr) return;
    const std::int32_t attempts = SparkleAttempts(w, h);
    for (std::int32_t i = 0; i < attempts; ++i) {
        const std::int32_t x = ClipWindow.left + Random15() % w;
        const std::int32_t y = ClipWindow.top + Random15() % h;
        // A window reaching past the target takes its draws but writes nothing there.
        if (!inTarget(x, y)) continue;
        std::uint8_t& pixel = *pixelAt(x, y);
        // Only pixels below 224 are replaced, each with a value from 224 to 238, so pixels already
        // at 224 or above are left as they are.
        if (pixel < 224) pixel = static_cast<std::uint8_t>(224 + Random15() % 15);
    }
}
