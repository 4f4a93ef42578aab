/*
 * Drawing helpers for the front end: pointing the renderer's target and clip at a bitmap region,
 * shadowed and two-colour text, clipped row copies, palette scaling and tinting, loading pictures
 * into allocated blocks, and opening keyword files. Text and pictures go to whatever target
 * SetLogbase last selected; DrawCentredText and ShowIconInRegion switch targets themselves, and
 * they push and pop the target so the caller's survives. The shadow printers read ShadowColour and
 * ShadowOffset, which SetShadow sets beforehand.
 */
#include "gui/drawutil.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/fatal.h"
#include "core/parser.h"
#include "gui/bitmaps.h"
#include "gui/feconfig.h"
#include "gui/guialloc.h"
#include "planner/icons.h"
#include "platform/filefind.h"
#include "render/font.h"
#include "render/logbase.h"
#include "render/mappal.h"
#include "render/picture.h"
#include "render/textwin.h"
#include "render/viewclip.h"

// Colour and pixel offset of the shadow that PrintShadowed and PrintAlignedShadowed draw under
// their text; both start at 0.
std::int32_t ShadowColour = 0;
std::int32_t ShadowOffset = 0;

// ---- drawing targets -------------------------------------------------------------

void SetClipToRegion(BitmapRegion* region) {
    // Bounds are inclusive, so a 320-wide region clips at columns 0 to 319.
    SetClipWindow(0, region->width - 1, 0, region->height - 1);
    SetTextWindow(0, region->width - 1, 0, region->height - 1);
}

// Makes the region the drawing target, with the projection centred in it and clipping set to its
// full size.
void SelectBitmapRegion(BitmapRegion* region) {
    SetLogbase(region->pixels, region->width, region->height);
    SetProjectionCentre(region->width / 2, region->height / 2);
    SetClipToRegion(region);
}

void DrawCentredText(const char* text, std::uint8_t* pixels, std::int32_t width, std::int32_t height,
                     BitmapFont* font, int colour) {
    // The caller's target is pushed and restored afterwards, so the text lands only in the given
    // pixels.
    PushLogbase();
    SetLogbase(pixels, width, height);
    SetTextWindow(0, width - 1, 0, height - 1);
    SetFont(font);
    // The text is centred horizontally and clamped to 0 when wider than the area; for example,
    // width 100 and text width 40 give x 30. y is half of the height plus the font's descent.
    std::int32_t x = std::max(0, (width - GetFontTextWidth(font, text)) / 2);
    std::int32_t y = std::max(0, (height + GetFontDescent(font)) / 2);
    PrintAt(colour, x, y, text);
    PopLogbase();
}

// ---- text ---------------------------------------------------------------------------

void SetShadow(int colour, int offset) {
    ShadowColour = colour;
    ShadowOffset = offset;
}

int PrintShadowed(int colour, std::int32_t x, std::int32_t y, const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // The shadow is drawn first so the text overdraws it; the result is 1 only if both prints
    // return 1. Formatted text longer than 255 characters is cut.
    int shadow = PrintAt(ShadowColour, x + ShadowOffset, y + ShadowOffset, text);
    int front = PrintAt(colour, x, y, text);
    return (shadow == 1 && front == 1) ? 1 : 0;
}

int PrintAlignedShadowed(int colour, std::int32_t x, std::int32_t y, const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // The formatted text is passed through "%s", so a % inside it is not read again as a
    // conversion.
    int shadow = PrintfAligned(ShadowColour, x + ShadowOffset, y + ShadowOffset, 0, 5, "%s", text);
    int front = PrintfAligned(colour, x, y, 0, 5, "%s", text);
    return (shadow == 1 && front == 1) ? 1 : 0;
}

// Prints each literal run in textColour and each converted value in valueColour; for example,
// "Speed %d knots" with 250 prints "Speed ", then "250", then " knots".
void PrintTwoColour(int textColour, int valueColour, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string literal;
    auto flushLiteral = [&] {
        if (literal.empty()) return;
        SetTextColour(textColour);
        Print(literal.c_str());
        literal.clear();
    };
    for (const char* p = format; *p;) {
        if (*p != '%') {
            literal += *p++;
            continue;
        }
        // One conversion: flags, width, precision and a length modifier, then its letter.
        const char* start = p++;
        while (*p && std::strchr("-+ #0123456789.", *p)) ++p;
        bool isLong = false;
        while (*p == 'l' || *p == 'h') isLong |= (*p++ == 'l');
        char letter = *p;
        // A '%' at the very end of the format stops the printing.
        if (!letter) break;
        ++p;
        std::string conversion(start, static_cast<std::size_t>(p - start));
        char value[256];
        value[0] = '\0';
        switch (letter) {
            // A doubled % prints a single % in the value colour and takes no argument.
            case '%': std::snprintf(value, sizeof value, "%%"); break;
            case 'd': case 'i': case 'c':
                if (isLong) std::snprintf(value, sizeof value, conversion.c_str(), va_arg(args, long));
                else std::snprintf(value, sizeof value, conversion.c_str(), va_arg(args, int));
                break;
            case 'u': case 'x': case 'X': case 'o':
                if (isLong) std::snprintf(value, sizeof value, conversion.c_str(), va_arg(args, unsigned long));
                else std::snprintf(value, sizeof value, conversion.c_str(), va_arg(args, unsigned));
                break;
            case 'f': case 'e': case 'E': case 'g': case 'G':
                std::snprintf(value, sizeof value, conversion.c_str(), va_arg(args, double));
                break;
            case 's': {
                const char* text = va_arg(args, const char*);
                // A null string prints as empty.
                std::snprintf(value, sizeof value, conversion.c_str(), text ? text : "");
                break;
            }
            default:  // not a conversion: printed as written, in the text colour
                literal += conversion;
                // This continue applies to the outer loop, so no value is printed and no argument
                // is taken.
                continue;
        }
        flushLiteral();
        SetTextColour(valueColour);
        Print(value);
    }
    flushLiteral();
    va_end(args);
}

// ---- bitmaps and palettes -------------------------------------------------------------

void BlitRowsToBitmap(std::uint8_t* destination, std::int32_t x, std::int32_t y, std::int32_t destWidth,
                      std::int32_t destHeight, const std::uint8_t* source, std::int32_t sourcePitch,
                      std::int32_t, std::int32_t rowLength, std::int32_t rowCount) {
    // The unnamed parameter is unused; the row width is the smaller of the source pitch and
    // rowLength.
    if (!destination || !source || destWidth <= 0 || rowCount <= 0) return;
    std::int64_t length = std::min(sourcePitch, rowLength);
    // Cut each row to the destination's columns (the rows themselves are cut below).
    std::int64_t skip = x < 0 ? -static_cast<std::int64_t>(x) : 0;
    std::int64_t end = std::min<std::int64_t>(static_cast<std::int64_t>(x) + length, destWidth);
    std::int64_t copy = end - (static_cast<std::int64_t>(x) + skip);
    if (copy <= 0) return;
    // Rows above the top (negative y) or past destHeight are dropped; for example, y -2 starts at
    // source row 2.
    std::int32_t firstRow = std::max(0, -y);
    std::int32_t lastRow = static_cast<std::int32_t>(
        std::min<std::int64_t>(rowCount, static_cast<std::int64_t>(destHeight) - y));
    for (std::int32_t row = firstRow; row < lastRow; ++row) {
        std::uint8_t* to = destination + (static_cast<std::int64_t>(y) + row) * destWidth + x + skip;
        const std::uint8_t* from = source + static_cast<std::int64_t>(row) * sourcePitch + skip;
        std::memcpy(to, from, static_cast<std::size_t>(copy));
    }
}

void ScalePalette(std::uint8_t* destination, std::uint8_t* source, int first, int last, int shift) {
    // A null destination scales the palette in place.
    if (!destination) destination = source;
    first = std::max(first, 0);
    last = std::min(last, 255);
    // Each entry has three bytes. Each gun shifts left for a positive shift (63 shifted by 2 gives
    // 252) and right for a negative one; a left shift keeps only the low 8 bits.
    for (int i = first * 3; i <= last * 3 + 2; ++i) {
        unsigned gun = source[i];
        destination[i] = static_cast<std::uint8_t>(shift > 0 ? gun << shift : gun >> -shift);
    }
}

void TintPalette(std::uint8_t* destination, const std::uint8_t* source, int first, int last) {
    first = std::clamp(first, 0, 256);
    last = std::min(last, 255);
    // Entries below first are copied unchanged.
    std::memcpy(destination, source, static_cast<std::size_t>(first) * 3);
    static constexpr int tint[3] = {TINT_RED, TINT_GREEN, TINT_BLUE};
    for (int i = first; i <= last; ++i) {
        int grey = (source[i * 3] + source[i * 3 + 1] + source[i * 3 + 2]) / 3;
        for (int gun = 0; gun < 3; ++gun)
            destination[i * 3 + gun] = static_cast<std::uint8_t>(tint[gun] + (255 - tint[gun]) * grey / 255);
    }
}

namespace {

// The loaded picture's palette, with each gun multiplied by 4 through ScalePalette.
void widenPicturePalette(std::uint8_t* out) {
    std::memcpy(out, PicturePalette.rgb, 768);
    ScalePalette(nullptr, out, 0, 255, 2);
}

}  // namespace

void LoadPictureToBlocks(const char* file, std::int32_t x, std::int32_t y, std::int32_t width,
                         std::int32_t height, std::uint8_t** palette, std::uint8_t** secondPalette,
                         std::uint8_t** pixels) {
    if (palette) {
        LoadPicturePalette(file);
        *palette = static_cast<std::uint8_t*>(AllocMemoryBlock(768));
        widenPicturePalette(*palette);
    }
    if (secondPalette) *secondPalette = static_cast<std::uint8_t*>(AllocMemoryBlock(768));
    // The pixel block is always allocated, with size 0 for a negative width or height, and is
    // loaded only when both are positive.
    std::uint32_t bytes = static_cast<std::uint32_t>(std::max(width, 0)) * static_cast<std::uint32_t>(std::max(height, 0));
    *pixels = static_cast<std::uint8_t*>(AllocMemoryBlock(bytes));
    if (width > 0 && height > 0) LoadPictureRegion(file, x, y, width, height, *pixels);
}

void LoadPictureFile(const char* file, std::int32_t x, std::int32_t y, std::int32_t maxWidth,
                     std::int32_t maxHeight, std::uint8_t* palette, std::uint8_t* pixels) {
    std::int16_t width = 0, height = 0;
    // A picture whose palette or size cannot be read is fatal; pixels must already hold room for
    // the part loaded.
    if (!LoadPicturePalette(file) || !GetPictureSize(file, &width, &height))
        FatalError("Unable to load file %s", file);
    widenPicturePalette(palette);
    // Only the part within maxWidth by maxHeight is loaded.
    std::int32_t w = std::min<std::int32_t>(width, maxWidth);
    std::int32_t h = std::min<std::int32_t>(height, maxHeight);
    if (w > 0 && h > 0) LoadPictureRegion(file, x, y, w, h, pixels);
}

int LoadPictureSet(const char* directory, const char* pattern, PictureEntry* records, int maximum,
                   std::int32_t width, std::int32_t height, int tint) {
    int count = 0;
    for (const std::string& name : plat::findMatchingFiles(directory, pattern)) {
        // At most `maximum` pictures are loaded; a joined path too long for the record is skipped
        // without using a slot.
        if (count >= maximum) break;
        std::string path = std::string(directory) + "\\" + name;
        if (path.size() >= sizeof records[count].path) continue;  // would not fit the record
        PictureEntry& entry = records[count];
        std::snprintf(entry.path, sizeof entry.path, "%s", path.c_str());
        LoadPictureToBlocks(entry.path, 0, 0, width, height, &entry.palette, tint ? &entry.tintedPalette : nullptr,
                            &entry.pixels);
        // With tint set, tintedPalette gets the whole palette tinted.
        if (tint) TintPalette(entry.tintedPalette, entry.palette, 0, 255);
        entry.width = width;
        entry.height = height;
        ++count;
    }
    return count;
}

void ShowBitmapRegionPart(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                          BitmapRegion* region, const std::uint8_t* palette) {
    // Nothing shows when the part ends above the region or lies wholly below it; otherwise its
    // edges are clamped to the region.
    if (bottom <= 0) return;
    if (top >= region->height && bottom >= region->height) return;
    bottom = std::min(bottom, region->height);
    ChangeBitmapRegionPalette(region, 0, 256, palette);
    ShowBitmapSubRegion(region, static_cast<std::int16_t>(std::max(left, 0)), static_cast<std::int16_t>(std::max(top, 0)),
                        static_cast<std::int16_t>(std::min(right, region->width)), static_cast<std::int16_t>(bottom));
}

void FadeInBitmapRegion(BitmapRegion* region, const std::uint8_t* palette) {
    std::uint8_t step[768];
    // Twenty steps, where step s scales every gun by s/20: a gun of 200 shows 50 at step 5 and 200
    // at step 20.
    for (int s = 1; s <= 20; ++s) {
        for (int i = 0; i < 768; ++i)
            step[i] = static_cast<std::uint8_t>(static_cast<std::int64_t>(palette[i]) * s / 20);
        ChangeBitmapRegionPalette(region, 0, 256, step);
        ShowBitmapRegion(region);
    }
}

void ShowIconInRegion(BitmapRegion* region, int show) {
    // The region is cleared and the icon drawn at its centre, with the caller's target restored
    // afterwards; the palette is applied and the region shown only when show is set.
    std::memset(region->pixels, 0, static_cast<std::size_t>(region->width) * static_cast<std::size_t>(region->height));
    PushLogbase();
    SelectBitmapRegion(region);
    DrawIcon(nullptr, region->width / 2, region->height / 2, 0, region, 0, 0);
    PopLogbase();
    if (show) {
        ChangeBitmapRegionPalette(region, 0, 255, GetEnumIcon(0));
        ShowBitmapRegion(region);
    }
}

// ---- keyword files ------------------------------------------------------------------------

Parser* OpenParseFile(const char* fileName, ParseKeyword* keywords, DosHandle* handle) {
    // A file of size 0 counts as missing, and both failures are fatal; the handle goes back to the
    // caller along with the parser.
    if (dosFileSize(fileName) == 0) FatalError("ERROR: Unable to find file - %s", fileName);
    DosHandle file = dosOpen(fileName);
    if (file < 0) FatalError("ERROR: Unable to open file - %s", fileName);
    Parser* parser = ParseNew(file);
    parser->keywords = keywords;
    *handle = file;
    return parser;
}

void ParseKeywordFile(ParseKeyword* keywords, const char* fileName) {
    if (dosFileSize(fileName) == 0) FatalError("ERROR: Unable to find file - %s", fileName);
    DosHandle file = dosOpen(fileName);
    if (file < 0) FatalError("ERROR: Unable to open file - %s", fileName);
    ParseKeywordFile(file, keywords, nullptr);
}

const std::uint8_t* FrontEndPalette() {
    // One static buffer is refilled from TreePalette, scaled by 4, on each call; every caller gets
    // the same pointer.
    static std::uint8_t palette[768];
    ScalePalette(palette, TreePalette, 0, 255, 2);
    return palette;
}
