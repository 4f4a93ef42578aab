/*
 * Reads the vector-font description file once a run through keyword callbacks that share the
 * reading state below: NUM_FONTS makes the list, VFONT names the font at fontIndex, CHAR picks a
 * character slot that WIDTH, HEIGHT, NUM_LINES and LINE fill, and END_CHAR and END_VFONT close
 * them. Each fault it detects is fatal. AllocVFont records working font copies, SelectVFont copies
 * a listed font into the current one, and ResetVFonts gives back all memory and the reading state.
 */
#include "render/vfont.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/dosfile.h"
#include "core/fatal.h"
#include "core/memory.h"
#include "core/parser.h"

VFont* VFontList = nullptr;
std::int32_t VFontCount = 0;
VFont* CurrentVFont = nullptr;

namespace {

bool fontsRead = false;
// Every record AllocVFont made: they live until the run ends (the AWACS map
// keeps copies), and ResetVFonts gives them back. Never destroyed, so the
// records stay reachable to the end of the process.
std::vector<VFont*>& allocated = *new std::vector<VFont*>;
// The reading state of one ReadVFontFile.
std::int32_t fontIndex = 0;
// END_CHAR keywords seen in the current font, checked against its NUM_CHARS.
std::int32_t endChars = 0;
VFontChar* currentChar = nullptr;
// Stroke values stored so far in the current character, four per LINE.
std::int32_t coordinates = 0;
bool haveList = false;

[[noreturn]] void fileError(Parser* parser) {
    FatalError("Font file error %s at line %hd", parser->token, static_cast<short>(parser->lineNumber));
    std::abort();  // the reporter does not return
}

// The font being read; a keyword before NUM_FONTS or past the last font has none.
VFont& font(Parser* parser) {
    if (!haveList || fontIndex >= VFontCount) fileError(parser);
    return VFontList[fontIndex];
}
VFontChar& character(Parser* parser) {
    if (currentChar == nullptr) fileError(parser);
    return *currentChar;
}

void numFonts(Parser* parser) {
    const std::int32_t n = ParseInt(parser);
    // One list a run; a count no list can be made for is the allocation's failure.
    if (haveList) fileError(parser);
    // A negative count or one over 1024 is fatal; a count of 0 still allocates one record, so the
    // allocation size is never 0.
    if (n < 0 || n > 1024) {
        FatalError("unable to alloc font list [%d]", static_cast<int>(n));
        std::abort();
    }
    VFontList = static_cast<VFont*>(cgMalloc(sizeof(VFont) * static_cast<std::size_t>(n > 0 ? n : 1),
                                             "unable to alloc font list [%d]", static_cast<int>(n)));
    VFontCount = n;
    haveList = true;
}
void vfont(Parser* parser) {
    ParseNextToken(parser);
    if (!haveList) fileError(parser);
    if (fontIndex >= VFontCount) {
        FatalError("Too many fonts %d for num_fonts %d", static_cast<int>(fontIndex + 1), static_cast<int>(VFontCount));
        std::abort();
    }
    VFont& f = VFontList[fontIndex];
    std::snprintf(f.name, sizeof f.name, "%s", parser->token);
    endChars = 0;
    currentChar = nullptr;
}
void numChars(Parser* parser) {
    VFont& f = font(parser);
    const std::int32_t n = ParseInt(parser);
    // Only the upper bound is checked; a negative count is stored as 0.
    if (n > VFONT_MAX_CHARS) {
        FatalError("NUM_CHARS %d too high in font %s for MAX_CHARS %d", static_cast<int>(n), f.name, VFONT_MAX_CHARS);
        std::abort();
    }
    f.charCount = n < 0 ? 0 : n;
}
void charName(Parser* parser) {
    VFont& f = font(parser);
    ParseNextToken(parser);
    // The name must be a single character: "A" gives slot 11, while "AB" or an empty token fails.
    const int index = parser->token[0] != '\0' && parser->token[1] == '\0' ? VFontCharIndex(parser->token[0]) : -1;
    if (index < 0) {
        FatalError("Failed to read char name %s from font file - line %d", parser->token,
                   static_cast<int>(parser->lineNumber));
        std::abort();
    }
    // The slot follows the name, not the order of reading, so NUM_CHARS limits how many characters
    // close, not which slots fill.
    currentChar = &f.chars[index];
    currentChar->name = parser->token[0];
    coordinates = 0;
}
// The character is checked before the number is read, so an error names the keyword.
void width(Parser* parser) {
    VFontChar& c = character(parser);
    c.width = ParseInt(parser);
}
void height(Parser* parser) {
    VFontChar& c = character(parser);
    c.height = ParseInt(parser);
}
void numLines(Parser* parser) {
    VFontChar& c = character(parser);
    c.lineCount = static_cast<std::uint8_t>(ParseInt(parser));
}
void line(Parser* parser) {
    VFontChar& c = character(parser);
    // At most 32 strokes: with 128 values stored, the 33rd LINE is fatal.
    if (coordinates + 4 > VFONT_MAX_LINES * 4) {
        const char name[2] = {c.name, '\0'};
        FatalError("Too many xy lines %d for char %s in font %s", static_cast<int>(coordinates), name,
                   VFontList[fontIndex].name);
        std::abort();
    }
    for (int i = 0; i < 4; ++i) {
        const std::int32_t v = ParseInt(parser);
        // y grows downwards in the strokes: stored negated.
        c.lines[coordinates + i] = (i % 2 == 1) ? static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(v)) : v;
    }
    coordinates += 4;
}
void endChar(Parser* parser) {
    VFont& f = font(parser);
    ++endChars;
    // With NUM_CHARS 2, the third END_CHAR is fatal.
    if (endChars > f.charCount) {
        FatalError("Too many chars %d for font %s", static_cast<int>(endChars), f.name);
        std::abort();
    }
    currentChar = nullptr;
}
void endVFont(Parser* parser) {
    if (!haveList) fileError(parser);
    ++fontIndex;
    // With NUM_FONTS 2, closing the second font leaves the index at 2, which is allowed; a third
    // END_VFONT makes it 3 and is fatal.
    if (fontIndex > VFontCount) {
        FatalError("Too many fonts %d for num_fonts %d", static_cast<int>(fontIndex), static_cast<int>(VFontCount));
        std::abort();
    }
    currentChar = nullptr;
}

// The parser matches each line's keyword against this table; the null pair ends it.
ParseKeyword keywords[] = {
    {"NUM_FONTS", numFonts}, {"VFONT", vfont},         {"NUM_CHARS", numChars}, {"CHAR", charName},
    {"WIDTH", width},        {"HEIGHT", height},       {"NUM_LINES", numLines}, {"LINE", line},
    {"END_CHAR", endChar},   {"END_VFONT", endVFont},  {nullptr, nullptr},
};

}  // namespace

int VFontCharIndex(char c) {
    if (c == ' ') return 0;
    if (c >= '0' && c <= '9') return 1 + (c - '0');
    if (c >= 'A' && c <= 'Z') return 11 + (c - 'A');
    if (c >= 'a' && c <= 'z') return 37 + (c - 'a');
    return -1;
}

int ReadVFontFile(const char* path, int* count) {
    // Later calls report the stored count without reading; only ResetVFonts clears fontsRead.
    if (fontsRead) {
        if (count != nullptr) *count = VFontCount;
        return 1;
    }
    fontIndex = 0;
    endChars = 0;
    currentChar = nullptr;
    coordinates = 0;
    // A zero size counts as a missing file.
    if (dosFileSize(path) == 0) {
        FatalError("ERROR: Unable to find font desc file - %s", path);
        return 0;
    }
    ParserFile reading{dosOpen(path), nullptr};
    if (reading.file == -1) {
        FatalError("ERROR: Unable to open font desc file - %s", path);
        return 0;
    }
    reading.parser = ParseNew(reading.file);
    reading.parser->keywords = keywords;
    // Parser errors go through fileError, which reports the token and line and does not return.
    ParseSetErrorHandler(reading.parser, [](Parser* parser) { fileError(parser); });
    for (;;) {
        ParseReadLine(reading.parser);
        // Reading stops at the first line ParseReadLine leaves empty.
        if (reading.parser->line[0] == '\0') break;
        ParseNextKeyword(reading.parser);
    }
    if (count != nullptr) *count = VFontCount;
    fontsRead = true;
    return 1;
}

VFont* AllocVFont() {
    // Each record is remembered so ResetVFonts can free it; the newest becomes current.
    auto* font = static_cast<VFont*>(cgMalloc(sizeof(VFont), "unable to alloc font_s"));
    allocated.push_back(font);
    CurrentVFont = font;
    return font;
}

void CopyVFont(const VFont* source, VFont* destination) { std::memcpy(destination, source, sizeof(VFont)); }

void ScaleVFont(VFont* font, std::int32_t n) {
    const auto scale = [n](std::int32_t v) {
        // v * n / 256 computed as v * 256 * n >> 16 in 64 bits: v = 100 with n = 128 gives 50.
        return static_cast<std::int32_t>((static_cast<std::int64_t>(v) * 256 * n) >> 16);
    };
    // Scales slots 0 to charCount - 1, at most 128, and in each the NUM_LINES strokes, at most 32.
    const std::int32_t count = font->charCount < VFONT_MAX_CHARS ? font->charCount : VFONT_MAX_CHARS;
    for (std::int32_t k = 0; k < count; ++k) {
        VFontChar& c = font->chars[k];
        c.width = scale(c.width);
        c.height = scale(c.height);
        const int lines = c.lineCount < VFONT_MAX_LINES ? c.lineCount : VFONT_MAX_LINES;
        for (int i = 0; i < 4 * lines; ++i) c.lines[i] = scale(c.lines[i]);
    }
}

VFont* FindVFont(const char* name) {
    for (std::int32_t i = 0; i < VFontCount; ++i)
        if (std::strcmp(VFontList[i].name, name) == 0) return &VFontList[i];
    return nullptr;
}

VFont* SelectVFont(const char* name) {
    const VFont* found = FindVFont(name);
    if (found == nullptr) {
        FatalError("Unable to locate VSfont %s", name);
        return nullptr;
    }
    // The first selection makes a current record to copy into; later ones overwrite it.
    if (CurrentVFont == nullptr) AllocVFont();
    CopyVFont(found, CurrentVFont);
    return CurrentVFont;
}

void ReadFontDescriptions() {
    int count = 0;
    ReadVFontFile(FindDataFile("fontdesc.txt"), &count);
    // Always adds a new current record after reading.
    AllocVFont();
}

void ResetVFonts() {
    // Frees the list and every recorded copy, then zeroes the reading state so the next
    // ReadVFontFile reads the file again.
    cgFree(VFontList);
    VFontList = nullptr;
    for (VFont* font : allocated) cgFree(font);
    allocated.clear();
    VFontCount = 0;
    CurrentVFont = nullptr;
    fontsRead = false;
    haveList = false;
    fontIndex = 0;
    endChars = 0;
    currentChar = nullptr;
    coordinates = 0;
}
