// Bitmap fonts and text printing: ".fnt" files loaded once into a table of
// 50, the text state (font, colours, pen, glyph routines, glyph cuts), the
// measuring and laying out of strings, and each glyph handed, cut to the
// text window, to the glyph routines of the current DrawTable (slots 41-44).
// Game thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "hwacl/tables.h"

// One glyph as the glyph routines take it: its size and its rows (bit masks,
// (width + 7) / 8 bytes a row, or one byte a pixel); null pixels draw nothing.
struct GlyphRecord {
    std::int16_t width;
    std::int16_t height;
    const std::uint8_t* pixels;
};

// The ".fnt" file, little-endian: height, fixed advance, ascent and spacing
// (signed 16-bit at 8, 10, 12, 14), flags at 16, then 256 glyph records of
// 8 bytes at 18 (width, height, bitmap offset from the file start, 0 none);
// bitmaps from 2066 on.
constexpr std::size_t FONT_HEADER_BYTES = 2066;
constexpr int FONT_FLAG_BITS = 2;          // glyphs are bit masks
constexpr int FONT_FLAG_BYTES = 4;         // glyphs are byte maps
constexpr int FONT_FLAG_PROPORTIONAL = 8;  // Print advances by the glyph width
constexpr int MAX_LOADED_FONTS = 50;

// A loaded font: the file image kept whole and its glyph records resolved
// into it.
struct BitmapFont {
    std::uint8_t* image;
    std::uint32_t size;
    std::int16_t height, advance, ascent, spacing;
    std::uint8_t flags;
    GlyphRecord glyphs[256];
};

// The font as read from a file image already in memory (bytes copied into a
// new image); null when the image is not a usable font: under 2066 bytes, a
// negative height or glyph size, glyph rows past the end, or neither glyph
// kind flagged. The font is not entered in the table; FreeFont releases it.
BitmapFont* ReadFontImage(const std::uint8_t* bytes, std::size_t size);
void FreeFont(BitmapFont* font);

// The font of the name (case-blind) and size, loaded once from
// "fonts\<name>\<size>.fnt" under the base directory; null when the file is
// missing or unusable. Fatal "Ran out of spare font space" with 50 loaded.
BitmapFont* LoadFont(const char* name, int size);
// Makes the font current and copies its spacing; flag 2 selects glyph slots
// 41 and 42, flag 4 slots 43 and 44; neither is fatal "SetFont() - Attempt to
// set unsupported/Invalid font". Null only clears the current font.
void SetFont(BitmapFont* font);
BitmapFont* CurrentFont();

// The text state the glyph routines read: pen (textY is the baseline),
// colours, the current font's ascent and the cuts of the glyph being drawn.
struct TextStateRecord {
    BitmapFont* currentFont;
    std::int32_t textColour;
    std::int32_t colourBase;  // added to byte-glyph pixels
    std::int16_t textX, textY;
    std::int16_t spacing;
    std::uint16_t clipLeft, clipRight, clipTop, clipBottom;
    DrawGlyphFn fastGlyph, clippedGlyph;
};
extern TextStateRecord TextState;

void SetTextColour(int colour);
// Moves the pen; 1 when it lies inside the text window, else 0.
int SetTextPos(std::int32_t x, std::int32_t y);
int MoveTextPos(std::int32_t dx, std::int32_t dy);

// Prints at the pen and advances it (fixed advance unless proportional);
// 1 when a font is set. Fatal "Print(): No valid font set" without glyph
// routines.
int Print(const char* text);
int Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Colour and colour base set, pen at (x, y), printed advancing by glyph
// widths; 1 when the text lay within the window rows and left of its right
// edge (so it was drawn), else 0. The N forms print at most n characters.
int PrintAt(int colour, std::int32_t x, std::int32_t y, const char* text);
int PrintAtN(int colour, std::int32_t x, std::int32_t y, const char* text, int n);
int PrintfAt(int colour, std::int32_t x, std::int32_t y, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
int PrintAtShadowed(int colour, int shadowColour, std::int32_t x, std::int32_t y, const char* text);
// hAlign 4: x left by the width, 5: by half; vAlign 2: y down by the font
// height, 5: by half; others leave them.
int PrintfAligned(int colour, std::int32_t x, std::int32_t y, int hAlign, int vAlign, const char* format, ...)
    __attribute__((format(printf, 6, 7)));
int PrintAlignedN(int colour, std::int32_t x, std::int32_t y, int hAlign, int vAlign, const char* text, int n);
// Lines of at most `width` pixels at (x, y + k (height + lineGap)); returns
// the line count.
int PrintWrapped(std::int32_t width, int colour, std::int32_t x, std::int32_t y, std::int32_t lineGap,
                 const char* format, ...) __attribute__((format(printf, 6, 7)));
// The text centred on the pen over a filled box in boxColour.
void PrintBoxedCentred(int boxColour, const char* text);

std::int32_t GetTextWidth(const char* text);
std::int32_t GetTextWidthN(const char* text, int n);
// Index of the last character whose running width stays below `width`
// (-1 when none does).
int GetTextFitEnd(const char* text, std::int32_t width);
int LineFitCount(const char* text, std::int32_t width);
// Width of the text in the font (glyph widths plus the font's spacing),
// whatever font is current; 0 without a font.
std::int32_t GetFontTextWidth(const BitmapFont* font, const char* text);
// A debug-graph label: the text in the font and colour into a width x height
// bitmap, glyph tops at row `top`, through the software glyph routines (the
// bitmap is a memory target under either back end); the drawing target, text
// state and text window are left as they were. Nothing for a font without
// glyph kind or a bitmap taller than a target can be.
void PrintGraphLabel(void* font, std::uint8_t* pixels, int width, int height, int x, int top, int colour,
                     const char* text);
// Gives the debug graph its labels' font: loads through LoadFont, measures
// with GetFontTextWidth, prints with PrintGraphLabel. Start-up installs it.
void InstallGraphFontHooks();
int GetFontWidth(const BitmapFont* font);
int GetFontHeight(const BitmapFont* font);
int GetFontDescent(const BitmapFont* font);

// Forgets every loaded font (their memory is freed) and clears the text
// state: font, pen, colours, spacing, cuts and glyph routines.
void ResetFontTextState();
