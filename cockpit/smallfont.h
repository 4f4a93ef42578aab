// The cockpit's small font: 58 glyphs of 6 rows (A-Z, 0-9, punctuation, the
// at sign and the degree sign), their rows and widths, and the two maps from a character to its
// glyph. Characters 0x80-0xFF go through a 32-entry map by their low five
// bits, all others through a 64-entry map by their low six bits (the font is
// upper case only: a lower-case letter lands on the punctuation's entries).
// TextWidthSmallFont (sim/overlays.h) measures texts with them; DrawSmallText
// prints them (the camera displays and TargetPrintf).
#pragma once

#include <cstdint>

constexpr int SMALL_FONT_GLYPHS = 58;
constexpr int SMALL_FONT_ROWS = 6;
constexpr int SMALL_FONT_LOW_MAP = 64;
constexpr int SMALL_FONT_HIGH_MAP = 32;
constexpr std::int8_t SMALL_FONT_NO_GLYPH = -1;

// Each glyph's six rows, pixels in the high bits (0x80 the leftmost).
extern const std::uint8_t SmallFontRows[SMALL_FONT_GLYPHS][SMALL_FONT_ROWS];
// Pixel width of each glyph (the gap after it is not included).
extern const std::uint8_t SmallFontWidths[SMALL_FONT_GLYPHS];
// Glyph of a character below 0x80 by its low six bits; -1 none.
extern const std::int8_t SmallFontLowMap[SMALL_FONT_LOW_MAP];
// Glyph of a character from 0x80 by its low five bits; -1 none.
extern const std::int8_t SmallFontHighMap[SMALL_FONT_HIGH_MAP];

// The glyph of a character, or -1 when the font has none.
int SmallFontGlyph(unsigned char c);

// Prints upper-case text with its top-left at (x, y) in the colour: a blank
// advances 3 pixels, a character without a glyph draws nothing and does not
// advance, any other draws its glyph (one from 0x80 two pixels higher) and
// advances its width + 1. Cut to the text window (DrawSmallGlyph).
void DrawSmallText(int colour, std::int32_t x, std::int32_t y, const char* text);
