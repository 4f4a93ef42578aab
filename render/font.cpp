/*
 * Loads bitmap fonts from the data path into a fixed table of loaded fonts and prints text through
 * the shared TextState. SetFont picks the hardware layer's bit or byte glyph routines by the
 * font's flags; each print then walks the string, tests each glyph against TextWindow, and calls
 * the fast routine or, when any edge is cut, the clipped one. The pen moves in 16-bit coordinates
 * by glyph width or the fixed advance, plus spacing. Width helpers measure strings for alignment
 * and wrapping, and PrintGraphLabel briefly points Logbase, TextState and TextWindow at a caller's
 * bitmap, then puts them back.
 */
#include "render/font.h"

#include <strings.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/bytes.h"
#include "core/datapath.h"
#include "core/dosfile.h"
#include "core/fatal.h"
#include "core/windebug.h"
#include "hwacl/hwacl.h"
#include "render/logbase.h"
#include "render/swglyph.h"
#include "render/textwin.h"

// Pen, colours, clip cuts, current font and glyph routines, read by the print calls and most width
// calls.
TextStateRecord TextState = {};

namespace {

constexpr std::size_t FONT_NAME_MAX = 63;
// Formatted text is cut to 640 characters; each buffer holds one more for the terminator.
constexpr int TEXT_BUFFER = 640;

// One loaded font, matched by case-insensitive name and 16-bit size; a null font marks a free
// entry.
struct FontSlot {
    BitmapFont* font;
    char name[FONT_NAME_MAX + 1];
    std::int16_t size;
};
FontSlot fontTable[MAX_LOADED_FONTS];

// Inclusive bounds on all four edges; 1 inside, 0 outside.
int insideWindow(std::int32_t x, std::int32_t y) {
    return x >= TextWindow.left && x <= TextWindow.right && y >= TextWindow.top && y <= TextWindow.bottom ? 1 : 0;
}

// Keeps the low 16 bits as signed, so 40000 becomes -25536.
std::int16_t narrow16(std::int32_t v) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(v)); }

int glyphWidth(const BitmapFont* font, unsigned char c) { return font->glyphs[c].width; }

// Clamps a cut to 0-65535; a negative value means that edge is not crossed, e.g. window top 10 and
// text top 4 give a top cut of 6.
std::uint16_t cut(std::int32_t v) { return static_cast<std::uint16_t>(v > 0 ? (v > 0xFFFF ? 0xFFFF : v) : 0); }

enum class PrintKind { Pen, At };

// Steps 2-5 of printing: whether the text rows meet the window, the cuts of
// each glyph and the advance. Returns 1 when the text was drawn.
int printText(const char* text, int limit, PrintKind kind) {
    // Checked before the font, so a null font with routines set returns 0 without the fatal error.
    if (TextState.fastGlyph == nullptr || TextState.clippedGlyph == nullptr) {
        FatalError("Print(): No valid font set");
        return 0;
    }
    const BitmapFont* font = TextState.currentFont;
    if (font == nullptr) return 0;
    // textY is the baseline: baseline 20, ascent 8 and height 10 give rows 12-21.
    const std::int32_t top = TextState.textY - font->ascent;
    const std::int32_t bottom = top + font->height - 1;
    // Text wholly above, below or right of the window draws nothing, returns 0 and leaves the pen
    // where it was.
    if (bottom < TextWindow.top || top > TextWindow.bottom || TextState.textX > TextWindow.right) return 0;
    TextState.clipTop = cut(TextWindow.top - top);
    TextState.clipBottom = cut(bottom - TextWindow.bottom);
    for (int i = 0; text[i] != '\0' && (limit < 0 || i < limit); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const GlyphRecord& glyph = font->glyphs[c];
        const std::int32_t x = TextState.textX;
        // Pen printing counts the glyph one column wider than At printing, which changes only
        // whether an edge glyph is seen as cut or visible.
        std::int32_t right = kind == PrintKind::Pen ? x + glyph.width : x + glyph.width - 1;
        // A zero width in At mode would put the right edge before x; it is held at x.
        if (right < x) right = x;
        if (right >= TextWindow.left && x <= TextWindow.right) {
            TextState.clipLeft = cut(TextWindow.left - x);
            TextState.clipRight = cut(right - TextWindow.right);
            // Any nonzero cut on any side sends the glyph to the clipped routine.
            if (TextState.clipLeft | TextState.clipRight | TextState.clipTop | TextState.clipBottom)
                TextState.clippedGlyph(glyph);
            else
                TextState.fastGlyph(glyph);
        }
        // The pen advances for glyphs outside the window too, so later characters keep their
        // places.
        std::int32_t advance = glyph.width;
        // Only Pen printing with a fixed-width font steps by the font's advance; At printing
        // always steps by glyph width.
        if (kind == PrintKind::Pen && !(font->flags & FONT_FLAG_PROPORTIONAL)) advance = font->advance;
        TextState.textX = narrow16(x + advance + TextState.spacing);
    }
    return 1;
}

// Zeroed first; vsnprintf stops at the buffer size, so longer output is cut at 640 characters and
// still terminated.
void formatInto(char (&buffer)[TEXT_BUFFER + 1], const char* format, va_list args) {
    std::memset(buffer, 0, sizeof buffer);
    std::vsnprintf(buffer, sizeof buffer, format, args);
}

// Sets both the text colour and colourBase, then prints from (x, y) as the baseline with the At
// extent rules.
int printAtCounted(int colour, std::int32_t x, std::int32_t y, const char* text, int n) {
    TextState.textColour = colour;
    TextState.colourBase = colour;
    TextState.textX = narrow16(x);
    TextState.textY = narrow16(y);
    return printText(text, n, PrintKind::At);
}

}  // namespace

// Header of an 8-byte skip, height, advance, ascent, spacing, flags and a pad byte, then per glyph
// a width, height and 32-bit pixel offset, all little-endian. The font keeps its own copy of the
// whole image and glyph pixels point into that copy.
BitmapFont* ReadFontImage(const std::uint8_t* bytes, std::size_t size) {
    // Sizes above 0x7FFFFFFF are refused so the size fits the 32-bit size field.
    if (bytes == nullptr || size < FONT_HEADER_BYTES || size > 0x7FFFFFFF) return nullptr;
    ByteReader reader(bytes, size);
    reader.skip(8);
    const auto height = static_cast<std::int16_t>(reader.u16le());
    const auto advance = static_cast<std::int16_t>(reader.u16le());
    const auto ascent = static_cast<std::int16_t>(reader.u16le());
    const auto spacing = static_cast<std::int16_t>(reader.u16le());
    const std::uint8_t flags = reader.u8();
    reader.skip(1);
    // A font must be bit-packed or byte-per-pixel; with neither flag no glyph routine could draw
    // it.
    if (height < 0 || !(flags & (FONT_FLAG_BITS | FONT_FLAG_BYTES))) return nullptr;
    auto* font = static_cast<BitmapFont*>(std::calloc(1, sizeof(BitmapFont)));
    if (font == nullptr) return nullptr;
    font->image = static_cast<std::uint8_t*>(std::malloc(size));
    if (font->image == nullptr) {
        std::free(font);
        return nullptr;
    }
    std::memcpy(font->image, bytes, size);
    font->size = static_cast<std::uint32_t>(size);
    font->height = height;
    font->advance = advance;
    font->ascent = ascent;
    font->spacing = spacing;
    font->flags = flags;
    for (GlyphRecord& glyph : font->glyphs) {
        glyph.width = static_cast<std::int16_t>(reader.u16le());
        glyph.height = static_cast<std::int16_t>(reader.u16le());
        const std::uint32_t offset = reader.u32le();
        if (glyph.width < 0 || glyph.height < 0) {
            FreeFont(font);
            return nullptr;
        }
        // Offset 0 means a glyph with no pixels; its pointer stays null from calloc.
        if (offset == 0) continue;
        // Bit fonts pack a row into whole bytes, e.g. width 10 takes 2; byte fonts take one byte
        // per pixel. The 64-bit product keeps offset + row x height from wrapping.
        const std::uint64_t row = flags & FONT_FLAG_BITS ? (glyph.width + 7) / 8 : glyph.width;
        if (offset > size || static_cast<std::uint64_t>(offset) + row * glyph.height > size) {
            FreeFont(font);
            return nullptr;
        }
        glyph.pixels = font->image + offset;
    }
    // Checked once after the directory: any failed read of the header or directory refuses the
    // whole font.
    if (reader.failed()) {
        FreeFont(font);
        return nullptr;
    }
    return font;
}

void FreeFont(BitmapFont* font) {
    if (font == nullptr) return;
    std::free(font->image);
    std::free(font);
}

// A font already loaded with the same name in any case and the same size is returned as it is;
// otherwise fonts\name\size.fnt under the base path is read into the first free entry. A failed
// open or parse returns null and leaves the entry free.
BitmapFont* LoadFont(const char* name, int size) {
    if (name == nullptr) return nullptr;
    for (int i = MAX_LOADED_FONTS - 1; i >= 0; --i)
        if (fontTable[i].font != nullptr && fontTable[i].size == narrow16(size) &&
            strcasecmp(fontTable[i].name, name) == 0)
            return fontTable[i].font;
    int free = -1;
    for (int i = 0; i < MAX_LOADED_FONTS && free < 0; ++i)
        if (fontTable[i].font == nullptr) free = i;
    // Checked before the file is opened.
    if (free < 0) {
        FatalError("Ran out of spare font space");
        return nullptr;
    }
    // Longer names would not fit the entry's name field.
    if (std::strlen(name) > FONT_NAME_MAX) return nullptr;
    char relative[DataPathMax];
    std::snprintf(relative, sizeof relative, "fonts\\%s\\%hd.fnt", name, narrow16(size));
    char path[DataPathMax];
    if (!MakeBasePath(path, relative)) return nullptr;
    DosHandle handle = dosOpen(path);
    if (handle < 0) return nullptr;
    // Read in blocks, counting the bytes delivered: past the end the reader
    // pads with 0xFF and delivers 0.
    std::uint8_t* bytes = nullptr;
    std::size_t length = 0, capacity = 0;
    for (;;) {
        // Capacity grows as double plus 4096 (4096, 12288, 28672, ...) so a full 4096-byte block
        // always fits.
        if (length + 4096 > capacity) {
            capacity = capacity * 2 + 4096;
            auto* grown = static_cast<std::uint8_t*>(std::realloc(bytes, capacity));
            // On a failed realloc the old buffer is kept and the bytes read so far are parsed.
            if (grown == nullptr) break;
            bytes = grown;
        }
        const std::uint32_t got = dosRead(bytes + length, 4096, handle);
        length += got;
        // A short block ends the file; reading also stops past 16 MiB.
        if (got < 4096 || length > 0x1000000) break;
    }
    dosClose(handle);
    // bytes is null only when the first allocation failed, and ReadFontImage refuses that.
    BitmapFont* font = ReadFontImage(bytes, length);
    std::free(bytes);
    if (font == nullptr) return nullptr;
    fontTable[free].font = font;
    std::memcpy(fontTable[free].name, name, std::strlen(name) + 1);
    fontTable[free].size = narrow16(size);
    return font;
}

void SetFont(BitmapFont* font) {
    // A null font clears only the current font; the glyph routines stay, so a later Print returns
    // 0 rather than failing.
    if (font == nullptr) {
        TextState.currentFont = nullptr;
        return;
    }
    // When both flags are set, the bit routines win.
    if (font->flags & FONT_FLAG_BITS) {
        TextState.fastGlyph = hwaclDrawBitGlyph;
        TextState.clippedGlyph = hwaclDrawBitGlyphClipped;
    } else if (font->flags & FONT_FLAG_BYTES) {
        TextState.fastGlyph = hwaclDrawByteGlyph;
        TextState.clippedGlyph = hwaclDrawByteGlyphClipped;
    } else {
        FatalError("SetFont() - Attempt to set unsupported/Invalid font");
        return;
    }
    TextState.currentFont = font;
    // The font's spacing is copied here and stays in effect until the next SetFont.
    TextState.spacing = font->spacing;
}

BitmapFont* CurrentFont() { return TextState.currentFont; }

void SetTextColour(int colour) { TextState.textColour = colour; }

// The position is set either way; the result says whether it lies inside TextWindow.
int SetTextPos(std::int32_t x, std::int32_t y) {
    TextState.textX = narrow16(x);
    TextState.textY = narrow16(y);
    return insideWindow(TextState.textX, TextState.textY);
}

int MoveTextPos(std::int32_t dx, std::int32_t dy) {
    return SetTextPos(TextState.textX + dx, TextState.textY + dy);
}

int Print(const char* text) {
    // The result tells whether a font is current, not whether anything was drawn; a null text
    // prints nothing.
    if (text == nullptr) return TextState.currentFont != nullptr ? 1 : 0;
    printText(text, -1, PrintKind::Pen);
    return TextState.currentFont != nullptr ? 1 : 0;
}

int Printf(const char* format, ...) {
    char buffer[TEXT_BUFFER + 1];
    va_list args;
    va_start(args, format);
    formatInto(buffer, format, args);
    va_end(args);
    return Print(buffer);
}

int PrintAt(int colour, std::int32_t x, std::int32_t y, const char* text) {
    return printAtCounted(colour, x, y, text, -1);
}

int PrintAtN(int colour, std::int32_t x, std::int32_t y, const char* text, int n) {
    // A negative count prints nothing rather than the whole string.
    return printAtCounted(colour, x, y, text, n < 0 ? 0 : n);
}

int PrintfAt(int colour, std::int32_t x, std::int32_t y, const char* format, ...) {
    char buffer[TEXT_BUFFER + 1];
    va_list args;
    va_start(args, format);
    formatInto(buffer, format, args);
    va_end(args);
    return PrintAt(colour, x, y, buffer);
}

int PrintAtShadowed(int colour, int shadowColour, std::int32_t x, std::int32_t y, const char* text) {
    // The shadow goes first, one row lower, so the main text covers it.
    PrintAt(shadowColour, x, y + 1, text);
    return PrintAt(colour, x, y, text);
}

int PrintAlignedN(int colour, std::int32_t x, std::int32_t y, int hAlign, int vAlign, const char* text, int n) {
    const std::int32_t width = n < 0 ? GetTextWidth(text) : GetTextWidthN(text, n);
    const std::int32_t height = TextState.currentFont != nullptr ? TextState.currentFont->height : 0;
    // hAlign 4 ends the text at x and 5 centres it on x; vAlign 2 moves the baseline down a full
    // height and 5 half of one, e.g. height 9 adds 4. Other values leave x or y as given.
    if (hAlign == 4) x -= width;
    if (hAlign == 5) x -= width >> 1;
    if (vAlign == 2) y += height;
    if (vAlign == 5) y += height >> 1;
    return printAtCounted(colour, x, y, text, n);
}

int PrintfAligned(int colour, std::int32_t x, std::int32_t y, int hAlign, int vAlign, const char* format, ...) {
    char buffer[TEXT_BUFFER + 1];
    va_list args;
    va_start(args, format);
    formatInto(buffer, format, args);
    va_end(args);
    return PrintAlignedN(colour, x, y, hAlign, vAlign, buffer, -1);
}

int PrintWrapped(std::int32_t width, int colour, std::int32_t x, std::int32_t y, std::int32_t lineGap,
                 const char* format, ...) {
    char buffer[TEXT_BUFFER + 1];
    va_list args;
    va_start(args, format);
    formatInto(buffer, format, args);
    va_end(args);
    // Lines are broken at spaces by LineFitCount and each is printed vertically centred, rows
    // height + lineGap apart; the result is the number of lines printed.
    const std::int32_t height = TextState.currentFont != nullptr ? TextState.currentFont->height : 0;
    int lines = 0;
    std::size_t at = 0;
    const std::size_t length = std::strlen(buffer);
    while (at < length) {
        const int count = LineFitCount(buffer + at, width);
        // 0 means the first word alone does not fit (or there is no font); stopping here keeps the
        // loop from spinning.
        if (count <= 0) break;
        PrintAlignedN(colour, x, y + lines * (height + lineGap), 0, 5, buffer + at, count);
        ++lines;
        at += static_cast<std::size_t>(count);
        if (at < length) ++at;  // the space that ended the line
    }
    return lines;
}

// Centres the text on the pen's x, fills a box two pixels larger on every side through the current
// draw table, then prints over it; the pen ends after the text.
void PrintBoxedCentred(int boxColour, const char* text) {
    const BitmapFont* font = TextState.currentFont;
    if (font == nullptr || text == nullptr) return;
    const std::int32_t width = GetTextWidth(text);
    TextState.textX = narrow16(TextState.textX - (width >> 1));
    const std::int32_t x = TextState.textX;
    const std::int32_t top = TextState.textY - font->ascent;
    CurrentDrawTable->fillRectClipped(boxColour, x - 2, top - 2, x + width + 1, top + font->height + 1);
    Print(text);
}

// Every character adds its width plus spacing, trailing spacing included, e.g. three glyphs of
// width 5 with spacing 1 give 18.
std::int32_t GetTextWidthN(const char* text, int n) {
    const BitmapFont* font = TextState.currentFont;
    if (font == nullptr || text == nullptr) return 0;
    std::int32_t width = 0;
    for (int i = 0; text[i] != '\0' && (n < 0 || i < n); ++i)
        width += glyphWidth(font, static_cast<unsigned char>(text[i])) + TextState.spacing;
    return width;
}

std::int32_t GetTextWidth(const char* text) { return GetTextWidthN(text, -1); }

// Index of the last character whose running width stays below width, or -1 when even the first
// does not.
int GetTextFitEnd(const char* text, std::int32_t width) {
    const BitmapFont* font = TextState.currentFont;
    if (font == nullptr || text == nullptr) return -1;
    std::int32_t sum = 0;
    int last = -1;
    for (int i = 0; text[i] != '\0'; ++i) {
        sum += glyphWidth(font, static_cast<unsigned char>(text[i])) + TextState.spacing;
        if (sum >= width) break;
        last = i;
    }
    return last;
}

// The whole length when the text fits; otherwise the index of the last space seen, which is also
// the count of characters before it, or 0 when there was none.
int LineFitCount(const char* text, std::int32_t width) {
    const BitmapFont* font = TextState.currentFont;
    if (font == nullptr || text == nullptr) return 0;
    std::int32_t sum = 0;
    int count = 0, lastSpace = 0;
    for (int i = 0; text[i] != '\0'; ++i) {
        sum += glyphWidth(font, static_cast<unsigned char>(text[i])) + TextState.spacing;
        if (sum >= width) return lastSpace;
        if (text[i] == ' ') lastSpace = i;
        ++count;
    }
    return count;
}

// Uses the given font's spacing, not TextState's, so it measures without a SetFont.
std::int32_t GetFontTextWidth(const BitmapFont* font, const char* text) {
    if (font == nullptr || text == nullptr) return 0;
    std::int32_t width = 0;
    for (int i = 0; text[i] != '\0'; ++i) width += glyphWidth(font, static_cast<unsigned char>(text[i])) + font->spacing;
    return width;
}

void PrintGraphLabel(void* font, std::uint8_t* pixels, int width, int height, int x, int top, int colour,
                     const char* text) {
    auto* labelFont = static_cast<BitmapFont*>(font);
    if (labelFont == nullptr || pixels == nullptr || text == nullptr) return;
    if (width <= 0 || height <= 0 || height > LOGBASE_MAX_ROWS) return;
    const bool bits = (labelFont->flags & FONT_FLAG_BITS) != 0;
    if (!bits && (labelFont->flags & FONT_FLAG_BYTES) == 0) return;
    // The graph's bitmap is a memory target whatever back end runs: the
    // software glyph routines draw it directly, and everything borrowed is
    // put back afterwards.
    static LogbaseState savedLogbase;
    savedLogbase = Logbase;
    const TextStateRecord savedText = TextState;
    const TextWindowRecord savedWindow = TextWindow;
    Logbase.buffer = pixels;
    BuildRowTable(width, height);
    Logbase.width = width;
    Logbase.height = height;
    TextState.currentFont = labelFont;
    TextState.spacing = labelFont->spacing;
    TextState.fastGlyph = bits ? DrawBitGlyph : DrawByteGlyph;
    TextState.clippedGlyph = bits ? DrawBitGlyphClipped : DrawByteGlyphClipped;
    TextWindow = {0, width - 1, 0, height - 1};
    // top is the label's top row, so the baseline handed to PrintAt is top + ascent.
    PrintAt(colour, x, top + labelFont->ascent, text);
    TextWindow = savedWindow;
    TextState = savedText;
    Logbase = savedLogbase;
}

void InstallGraphFontHooks() {
    GraphFontHooks hooks;
    hooks.print = PrintGraphLabel;
    // The graph hooks carry fonts as void pointers; these wrappers cast them back to BitmapFont.
    hooks.load = [](const char* name, int size) -> void* { return LoadFont(name, size); };
    hooks.textWidth = [](void* font, const char* text) {
        return GetFontTextWidth(static_cast<const BitmapFont*>(font), text);
    };
    SetGraphFontHooks(hooks);
}

int GetFontWidth(const BitmapFont* font) { return font != nullptr ? font->advance : 0; }
int GetFontHeight(const BitmapFont* font) { return font != nullptr ? font->height : 0; }
// Rows below the baseline: height 10 and ascent 8 give 2.
int GetFontDescent(const BitmapFont* font) { return font != nullptr ? font->height - font->ascent : 0; }

// Frees every loaded font and zeroes TextState, glyph routines included, so printing is fatal
// until SetFont runs again.
void ResetFontTextState() {
    for (FontSlot& slot : fontTable) {
        FreeFont(slot.font);
        slot = {};
    }
    TextState = {};
}
