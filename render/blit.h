// Small 2D drawing routines that write straight into the 8-bit drawing
// target (the current Logbase), without the DrawTable: the 6 x 7 screen font,
// transparent sprite and icon blits, the 16 x 16 tile copies of the moving
// map at three zoom levels, the one-row stretch and the sparkle noise of the
// night-vision view. Whatever the caller passes, nothing is written outside
// the target: a blit wholly inside takes the unrolled path, any other is cut
// once. Game thread only.
#pragma once

#include <cstdint>

// ---- the 6 x 7 screen font ---------------------------------------------------------

// 64 glyphs of 7 row bytes, top row first; bit 7 is column 0 .. bit 1 column
// 6. Character c draws entry c & 63, so lower-case letters draw the entries
// of punctuation and digits. The cell is 6 pixels wide.
constexpr int FONT6X7_GLYPHS = 64;
constexpr int FONT6X7_ROWS = 7;
constexpr std::int32_t FONT6X7_CELL = 6;
extern const std::uint8_t Font6x7[FONT6X7_GLYPHS][FONT6X7_ROWS];
// Set by PrintFont6x7, read by the glyph routines.
extern std::uint8_t Font6x7Colour;

// Sets the colour and prints the zero-terminated text from (x, y), 6 pixels
// a character, clipped to the text window (TextWindow, inclusive edges): no
// line when y + 7 < top or y > bottom; a cell starting at cx >= right or
// ending at cx + 6 <= left is skipped; a cell wholly inside is drawn
// unclipped.
void PrintFont6x7(std::uint8_t colour, std::int32_t x, std::int32_t y, const char* text);
// Glyph `entry` (0-63) in the text colour with its top-left corner at (x, y).
void DrawGlyph6x7(std::int32_t x, std::int32_t y, int entry);
// The same, writing only pixels inside the text window.
void DrawGlyph6x7Clipped(std::int32_t x, std::int32_t y, int entry);

// ---- blits ---------------------------------------------------------------------------

// The w x h rectangle at (sx, sy) of a sprite sheet 256 bytes wide to (dx,
// dy) of the target, source 0 transparent.
constexpr std::int32_t SPRITE_SHEET_WIDTH = 256;
void BlitSpriteTransparent(const std::uint8_t* sheet, std::int16_t sx, std::int16_t sy, std::uint16_t w,
                           std::uint16_t h, std::int16_t dx, std::int16_t dy);
// A w x h bitmap whose rows are stride bytes apart to (dx, dy), 0 transparent.
void BlitTransparent(const std::uint8_t* source, std::int32_t dx, std::int32_t dy, std::int32_t w, std::int32_t h,
                     std::int32_t stride);
// destination[i] = source[(start + i x step) >> 16] for i in 0 .. count - 1
// (16.16 unsigned, 32-bit wrap).
void StretchRow(const std::uint8_t* source, std::uint8_t* destination, std::uint32_t start, std::int32_t count,
                std::uint32_t step);

// ---- map tiles (16 x 16, rows 256 bytes apart in their sheet) -------------------------

void BlitTile16(const std::uint8_t* tile, std::int32_t dx, std::int32_t dy);
// 8 x 8: pixel (dx + j, dy + i) = tile pixel (2j, 2i).
void BlitTile16Half(const std::uint8_t* tile, std::int32_t dx, std::int32_t dy);
// 4 x 4: pixel (dx + j, dy + i) = tile pixel (4j, 4i).
void BlitTile16Quarter(const std::uint8_t* tile, std::int32_t dx, std::int32_t dy);

// ---- sparkle noise --------------------------------------------------------------------

// Over the view clip window (W x H): (W + H) x (100 / 30) attempts, each
// taking a pixel at (left + r mod W, top + r' mod H) from two Random15 draws
// and, when it is below 224, a third draw: it becomes 224 + r'' mod 15. A
// window of width or height below 1 draws nothing.
void DrawSparkleNoise();
// The attempts DrawSparkleNoise makes for a window.
std::int32_t SparkleAttempts(std::int32_t width, std::int32_t height);
