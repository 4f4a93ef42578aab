// The text window (the rectangle that bitmap text, sprites and small glyphs
// may write into), the blit of planar sprite frames centred on a point and
// the small cockpit glyphs. Nothing is ever written outside the current
// Logbase, whatever the window says.
#pragma once

#include <cstddef>
#include <cstdint>

struct TextWindowRecord {
    std::int32_t left, right, top, bottom;  // x0, x1, y0, y1
};
// Starts as (0, 319, 0, 199). Text and sprites take right and bottom as
// inside; small glyphs as outside.
extern TextWindowRecord TextWindow;
void SetTextWindow(std::int32_t x0, std::int32_t x1, std::int32_t y0, std::int32_t y1);

// Sprite set: frame count byte, 16-bit offsets of the frames from the set's
// start, each frame a width byte W, height byte H and four planes of H rows of
// W / 2 bytes (plane p holds columns p, p + 4, ...); 2W pixels wide, 0 clear.
// Draws the frame over columns x - W .. x + W - 1 and H rows from y - H / 2.
void BlitSprite(const std::uint8_t* set, int frame, std::int32_t x, std::int32_t y);
// Whether size bytes hold a whole sprite set that BlitSprite may draw: at
// least one frame, every frame's offset, head and four planes inside.
bool IsSpriteSetWhole(const std::uint8_t* set, std::size_t size);
// Small glyph: width byte, height byte, rows of (w + 7) / 8 mask bytes (high
// bit leftmost). Set bits are written in the colour from (x, y).
void DrawSmallGlyph(int colour, std::int32_t x, std::int32_t y, const std::uint8_t* glyph);
