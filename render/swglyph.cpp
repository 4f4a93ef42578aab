/*
 * Writes glyphs of the bitmap fonts into the current Logbase, either as bit masks in the text
 * colour or as one byte a pixel offset by the colour base. Both drawers first ask glyphArea for
 * the rectangle of glyph rows and columns to visit. glyphArea applies the text state's cuts when
 * asked and then trims that rectangle to the target's edges. The drawers then walk the rectangle
 * and write only pixels that are set or nonzero. The four public entries only choose the format
 * and whether the cuts apply.
 */
#include "render/swglyph.h"

#include <cstdint>

#include "render/logbase.h"

namespace {

// Rows and columns are glyph coordinates; top and left turn them into target coordinates, so
// target pixel = (top + row, left + column).
struct GlyphArea {
    std::int32_t firstRow, endRow, firstColumn, endColumn;  // within the glyph, end exclusive
    std::int32_t top, left;                                // target position of glyph row 0, column 0
};

// The glyph's rows and columns left after the cuts (when `cuts`) and after
// the target's edges.
bool glyphArea(const GlyphRecord& glyph, bool cuts, GlyphArea& area) {
    if (glyph.pixels == nullptr || Logbase.buffer == nullptr) return false;
    const BitmapFont* font = TextState.currentFont;
    area.top = TextState.textY - (font != nullptr ? font->ascent : 0);
    area.left = TextState.textX;
    area.firstRow = cuts ? TextState.clipTop : 0;
    area.endRow = glyph.height - (cuts ? TextState.clipBottom : 0);
    area.firstColumn = cuts ? TextState.clipLeft : 0;
    area.endColumn = glyph.width - (cuts ? TextState.clipRight : 0);
    // Each trim moves a range start or end so no pixel falls off the target; e.g. top -3 with
    // firstRow 1 gives top + firstRow = -2, so firstRow becomes 3.
    if (area.top + area.firstRow < 0) area.firstRow = -area.top;
    // The usable row count is the smaller of the target height and LOGBASE_MAX_ROWS.
    const std::int32_t rows = Logbase.height < LOGBASE_MAX_ROWS ? Logbase.height : LOGBASE_MAX_ROWS;
    if (area.top + area.endRow > rows) area.endRow = rows - area.top;
    if (area.left + area.firstColumn < 0) area.firstColumn = -area.left;
    if (area.left + area.endColumn > Logbase.width) area.endColumn = Logbase.width - area.left;
    // A range left empty by the cuts or by the target's edges draws nothing.
    return area.firstRow < area.endRow && area.firstColumn < area.endColumn;
}

std::uint8_t* targetRow(std::int32_t y) {
    return Logbase.buffer + Logbase.rowTable[y];
}

void drawBits(const GlyphRecord& glyph, bool cuts) {
    GlyphArea area;
    if (!glyphArea(glyph, cuts, area)) return;
    // Rows are padded to whole bytes: a 10-pixel glyph has 2 bytes a row, and column c reads byte
    // c >> 3 under mask 0x80 >> (c & 7).
    const std::int32_t rowBytes = (glyph.width + 7) / 8;
    const auto colour = static_cast<std::uint8_t>(TextState.textColour);
    for (std::int32_t row = area.firstRow; row < area.endRow; ++row) {
        const std::uint8_t* source = glyph.pixels + static_cast<std::ptrdiff_t>(row) * rowBytes;
        // The pointer is placed at glyph column 0, so target[column] lines up with source column
        // even when the first columns were trimmed.
        std::uint8_t* target = targetRow(area.top + row) + area.left;
        for (std::int32_t column = area.firstColumn; column < area.endColumn; ++column)
            if (source[column >> 3] & (0x80u >> (column & 7))) target[column] = colour;
    }
}

void drawBytes(const GlyphRecord& glyph, bool cuts) {
    GlyphArea area;
    if (!glyphArea(glyph, cuts, area)) return;
    const auto base = static_cast<std::uint8_t>(TextState.colourBase);
    for (std::int32_t row = area.firstRow; row < area.endRow; ++row) {
        const std::uint8_t* source = glyph.pixels + static_cast<std::ptrdiff_t>(row) * glyph.width;
        std::uint8_t* target = targetRow(area.top + row) + area.left;
        // The sum wraps in 8 bits: byte 250 with colour base 10 writes 4.
        for (std::int32_t column = area.firstColumn; column < area.endColumn; ++column)
            if (source[column] != 0) target[column] = static_cast<std::uint8_t>(source[column] + base);
    }
}

}  // namespace

void DrawBitGlyph(const GlyphRecord& glyph) { drawBits(glyph, false); }
void DrawBitGlyphClipped(const GlyphRecord& glyph) { drawBits(glyph, true); }
void DrawByteGlyph(const GlyphRecord& glyph) { drawBytes(glyph, false); }
void DrawByteGlyphClipped(const GlyphRecord& glyph) { drawBytes(glyph, true); }
