#include "cockpit/smallfont.h"

// Glyphs 0-25 A-Z, 26-35 0-9, 36-56 the punctuation ! " # $ % & ' ( ) * + ,
// - . / : ; < = > ?, 57 the degree sign.
const std::uint8_t SmallFontWidths[SMALL_FONT_GLYPHS] = {
    // A-Z
    5, 5, 5, 5, 4, 4, 5, 5, 3, 4, 5, 4, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5,
    // 0-9
    5, 3, 5, 5, 5, 5, 5, 5, 5, 5,
    // ! " # $ % & ' ( ) * + , - . / : ; < = > ?
    1, 3, 5, 5, 5, 5, 1, 2, 2, 5, 5, 2, 4, 1, 5, 1, 2, 4, 4, 4, 5,
    // degree
    3,
};

namespace {

constexpr std::int8_t N = SMALL_FONT_NO_GLYPH;

}  // namespace

// Index = character & 0x3F: 0x00 '@' and 0x01-0x1A the letters; 0x20-0x3F
// the space, digits and punctuation. The space itself has no glyph (its
// width is the measurer's business).
const std::int8_t SmallFontLowMap[SMALL_FONT_LOW_MAP] = {
    // @    A   B   C   D   E   F   G   H   I   J   K   L   M   N   O
    N,  0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
    // P    Q   R   S   T   U   V   W   X   Y   Z   [   \   ]   ^   _
    15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, N,  N,  N,  N,  N,
    // sp   !   "   #   $   %   &   '   (   )   *   +   ,   -   .   /
    N,  36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50,
    // 0    1   2   3   4   5   6   7   8   9   :   ;   <   =   >   ?
    26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 51, 52, 53, 54, 55, 56,
};

// Index = character & 0x1F: only 0xB0 (and the other characters sharing its
// low five bits) show the degree sign.
const std::int8_t SmallFontHighMap[SMALL_FONT_HIGH_MAP] = {
    N, N, N, N, N, N, N, N, N, N, N, N, N, N, N, N,
    57, N, N, N, N, N, N, N, N, N, N, N, N, N, N, N,
};

int SmallFontGlyph(unsigned char c) {
    const int glyph = c & 0x80 ? SmallFontHighMap[c & 0x1F] : SmallFontLowMap[c & 0x3F];
    // An entry past the glyph table counts as no glyph as well.
    return glyph >= 0 && glyph < SMALL_FONT_GLYPHS ? glyph : SMALL_FONT_NO_GLYPH;
}
