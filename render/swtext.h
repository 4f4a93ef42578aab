// The three bitmap fonts of the software drawing set and the text slots that
// print with them: 6-pixel (slot 25) and 9-pixel (slot 48) text unclipped,
// 8-pixel text (slot 40) clipped to the text window. Set bits only are
// written, in the colour given; nothing is ever written outside the target.
#pragma once

#include <cstdint>

// Glyph rows of character c: the 6-pixel font's 5 rows (0x20 leftmost), the
// 9-pixel font's 6 rows (0x80 leftmost), the 8-pixel font's 9 rows (0x80
// leftmost); the 6- and 9-pixel fonts take glyph c & 0x3f, the 8-pixel font
// 64 + (c & 0x1f) when bit 7 is set, else c & 0x3f.
const std::uint8_t* Font6Glyph(unsigned char c);
const std::uint8_t* Font9Glyph(unsigned char c);
const std::uint8_t* Font8Glyph(unsigned char c);

// Slot 25: 5 x 6 glyphs from (x, y), advance 6.
void PrintText6(int colour, int x, int y, const char* text);
// Slot 40: rows y - 2 .. y + 6, advance 8; characters wholly inside the text
// window drawn directly, those overlapping an edge pixel by pixel against it.
void PrintText8Clipped(int colour, int x, int y, const char* text);
// Slot 48: 6 x 8 glyphs from (x, y), advance 9.
void PrintText9(int colour, int x, int y, const char* text);
