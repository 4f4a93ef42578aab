// Drawing utilities the front-end screens share: bitmap regions as drawing
// targets for the engine's 2D and text drawing, shadowed and two-colour text,
// row blits, palette scaling, tinting and fading, pictures loaded into
// interface blocks, picture sets, and keyword files opened by name. Game thread.
#pragma once

#include <cstdint>

#include "core/dosfile.h"

struct BitmapRegion;
struct BitmapFont;
struct PictureEntry;
struct Parser;
struct ParseKeyword;

// Shadowed text: colour and offset in pixels (both 0 until set).
extern std::int32_t ShadowColour;
extern std::int32_t ShadowOffset;
// TintPalette's colour.
constexpr int TINT_RED = 0, TINT_GREEN = 0, TINT_BLUE = 32;

// ---- drawing targets -------------------------------------------------------------

// The region's pixels become the drawing target, the projection centre its
// middle, the clip and text windows the whole region.
void SelectBitmapRegion(BitmapRegion* region);
void SetClipToRegion(BitmapRegion* region);
// The text centred in a width x height buffer in the font and colour, the
// previous drawing target kept around it.
void DrawCentredText(const char* text, std::uint8_t* pixels, std::int32_t width, std::int32_t height,
                     BitmapFont* font, int colour);

// ---- text ---------------------------------------------------------------------------

void SetShadow(int colour, int offset);
// 1 when both prints lay inside the text window.
int PrintShadowed(int colour, std::int32_t x, std::int32_t y, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
int PrintAlignedShadowed(int colour, std::int32_t x, std::int32_t y, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
// From the pen: the format's literal parts in textColour, each conversion (and
// "%%" as a percent sign) in valueColour.
void PrintTwoColour(int textColour, int valueColour, const char* format, ...);

// ---- bitmaps and palettes -------------------------------------------------------------

// rowCount rows of min(sourcePitch, rowLength) bytes from source (rows
// sourcePitch apart) to destination at x, y (rows destWidth apart). Rows
// outside 0..destHeight-1 are skipped, and each row is cut to the columns
// 0..destWidth-1 (a row starting left of 0 loses its first bytes).
void BlitRowsToBitmap(std::uint8_t* destination, std::int32_t x, std::int32_t y, std::int32_t destWidth,
                      std::int32_t destHeight, const std::uint8_t* source, std::int32_t sourcePitch,
                      std::int32_t ignored, std::int32_t rowLength, std::int32_t rowCount);
// Entries first..last (held to 0..255) shifted left by shift (right by
// -shift), into destination, or back into source when destination is null.
void ScalePalette(std::uint8_t* destination, std::uint8_t* source, int first, int last, int shift);
// Entries below first copied; first..last greyed and tinted towards TINT_*.
void TintPalette(std::uint8_t* destination, const std::uint8_t* source, int first, int last);
// Palette (768-byte interface block, 8-bit guns) and pixels (width x height
// block) of the picture's region at x, y; a second 768-byte block when asked.
void LoadPictureToBlocks(const char* file, std::int32_t x, std::int32_t y, std::int32_t width,
                         std::int32_t height, std::uint8_t** palette, std::uint8_t** secondPalette,
                         std::uint8_t** pixels);
// Palette (8-bit guns) and at most maxWidth x maxHeight pixels at x, y into the
// caller's buffers (rows as wide as what is loaded). Fatal "Unable to load
// file %s" when the picture cannot be read.
void LoadPictureFile(const char* file, std::int32_t x, std::int32_t y, std::int32_t maxWidth,
                     std::int32_t maxHeight, std::uint8_t* palette, std::uint8_t* pixels);
// Loads up to maximum pictures matching the pattern in the directory (below the
// current directory; the process's directory is never changed); a path over
// 255 characters is skipped. Returns the count.
int LoadPictureSet(const char* directory, const char* pattern, PictureEntry* records, int maximum,
                   std::int32_t width, std::int32_t height, int tint);
void ShowBitmapRegionPart(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                          BitmapRegion* region, const std::uint8_t* palette);
// 20 steps of palette x s / 20, each shown.
void FadeInBitmapRegion(BitmapRegion* region, const std::uint8_t* palette);
void ShowIconInRegion(BitmapRegion* region, int show);

// The front end's palette (the tree palette, 8-bit guns) for regions drawn
// in the interface colours (score table, pilot card, credits).
const std::uint8_t* FrontEndPalette();

// ---- keyword files ------------------------------------------------------------------------

// Fatal "ERROR: Unable to find file - %s" / "ERROR: Unable to open file - %s".
Parser* OpenParseFile(const char* fileName, ParseKeyword* keywords, DosHandle* handle);
// Every line's first word through the table; parser and file released.
void ParseKeywordFile(ParseKeyword* keywords, const char* fileName);
