/*
 * Keeps the text window and draws into the current Logbase within it: sprite frames from a sprite
 * set, and small bit-mask glyphs. A sprite set starts with a frame count byte and one
 * little-endian 16-bit offset per frame. Each frame holds a width byte and a height byte followed
 * by four planes of pixel bytes. IsSpriteSetWhole checks that layout against a size. BlitSprite
 * treats the window's right and bottom as inside, DrawSmallGlyph as outside, and both also stay
 * within the target.
 */
#include "render/textwin.h"

#include "core/bytes.h"
#include "render/logbase.h"

// Given in the same x0, x1, y0, y1 order that SetTextWindow takes.
TextWindowRecord TextWindow = {0, 319, 0, 199};

namespace {

std::int32_t targetRows() { return Logbase.height < LOGBASE_MAX_ROWS ? Logbase.height : LOGBASE_MAX_ROWS; }

// No bounds test here; both callers keep x and y within the window cut to the target.
void put(std::int32_t x, std::int32_t y, std::uint8_t colour) { Logbase.buffer[Logbase.rowTable[y] + x] = colour; }

}  // namespace

void SetTextWindow(std::int32_t x0, std::int32_t x1, std::int32_t y0, std::int32_t y1) {
    TextWindow = {x0, x1, y0, y1};
}

bool IsSpriteSetWhole(const std::uint8_t* set, std::size_t size) {
    if (set == nullptr) return false;
    ByteReader table(set, size);
    const std::uint8_t frames = table.u8();
    if (!table.ok() || frames == 0) return false;
    for (int frame = 0; frame < frames; ++frame) {
        const std::uint16_t offset = table.u16le();
        ByteReader image(set, size);
        if (!table.ok() || !image.seek(offset)) return false;
        // The width byte halves to bytes per plane row, so a frame needs 4 * rows * half bytes
        // after its size bytes.
        const std::size_t half = image.u8() / 2, rows = image.u8();
        // Four planes of half-width rows follow the two size bytes.
        if (!image.ok() || image.remaining() < 4 * rows * half) return false;
    }
    return true;
}

void BlitSprite(const std::uint8_t* set, int frame, std::int32_t x, std::int32_t y) {
    if (set == nullptr || Logbase.buffer == nullptr || frame < 0 || frame >= set[0]) return;
    const std::uint8_t* at = set + 1 + 2 * frame;
    const std::uint8_t* data = set + (at[0] | at[1] << 8);
    const std::int32_t w = data[0], h = data[1];
    // The frame is centred on (x, y): w 8, h 10 at (100, 50) gives left 92 and top 45. Plane p
    // fills columns 92 + p, 96 + p and so on, so the frame covers columns 92 to 107 and rows 45 to
    // 54.
    const std::int32_t left = x - w, top = y - h / 2;
    if (left + 2 * w - 1 < TextWindow.left || left > TextWindow.right || top + h - 1 < TextWindow.top ||
        top > TextWindow.bottom)
        return;
    // The window (right and bottom inside) within the target.
    const std::int32_t x0 = TextWindow.left > 0 ? TextWindow.left : 0;
    const std::int32_t x1 = TextWindow.right < Logbase.width - 1 ? TextWindow.right : Logbase.width - 1;
    const std::int32_t y0 = TextWindow.top > 0 ? TextWindow.top : 0;
    const std::int32_t y1 = TextWindow.bottom < targetRows() - 1 ? TextWindow.bottom : targetRows() - 1;
    const std::int32_t half = w / 2;
    const std::uint8_t* pixels = data + 2;
    for (int plane = 0; plane < 4; ++plane)
        for (std::int32_t row = 0; row < h; ++row) {
            const std::int32_t py = top + row;
            for (std::int32_t k = 0; k < half; ++k) {
                const std::uint8_t value = pixels[(plane * h + row) * half + k];
                const std::int32_t px = left + plane + 4 * k;
                if (value != 0 && px >= x0 && px <= x1 && py >= y0 && py <= y1) put(px, py, value);
            }
        }
}

void DrawSmallGlyph(int colour, std::int32_t x, std::int32_t y, const std::uint8_t* glyph) {
    if (glyph == nullptr || Logbase.buffer == nullptr) return;
    const std::int32_t w = glyph[0], h = glyph[1];
    // A glyph is rejected whole when its box misses the window; x equal to the right edge already
    // counts as outside.
    if (x >= TextWindow.right || y >= TextWindow.bottom || x + w <= TextWindow.left || y + h <= TextWindow.top)
        return;
    // Right and bottom outside; the target's edges likewise.
    const std::int32_t x0 = TextWindow.left > 0 ? TextWindow.left : 0;
    const std::int32_t x1 = TextWindow.right < Logbase.width ? TextWindow.right : Logbase.width;
    const std::int32_t y0 = TextWindow.top > 0 ? TextWindow.top : 0;
    const std::int32_t y1 = TextWindow.bottom < targetRows() ? TextWindow.bottom : targetRows();
    const std::int32_t rowBytes = (w + 7) / 8;
    const auto value = static_cast<std::uint8_t>(colour);
    for (std::int32_t row = 0; row < h; ++row) {
        const std::int32_t py = y + row;
        if (py < y0 || py >= y1) continue;
        const std::uint8_t* mask = glyph + 2 + row * rowBytes;
        for (std::int32_t column = 0; column < w; ++column) {
            const std::int32_t px = x + column;
            if (px >= x0 && px < x1 && (mask[column >> 3] & (0x80u >> (column & 7)))) put(px, py, value);
        }
    }
}
