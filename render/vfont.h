// Vector fonts: characters of up to 32 straight strokes that scale freely,
// read once a run from the font description file ("fontdesc.txt") into a font
// list, and the current vector font the AWACS map draws its labels with.
// Callers: the front end's build and the world load (ReadVFontFile,
// AllocVFont), the AWACS map (the rest). Game thread only.
#pragma once

#include <cstdint>

constexpr int VFONT_NAME_BYTES = 128;
constexpr int VFONT_MAX_CHARS = 128;
constexpr int VFONT_MAX_LINES = 32;
constexpr int VFONT_NAMED_CHARS = 63;  // blank, 0-9, A-Z, a-z

struct VFontChar {
    char name;
    std::int32_t width, height;
    std::uint8_t lineCount;                        // NUM_LINES
    std::int32_t lines[VFONT_MAX_LINES * 4];       // x0, -y0, x1, -y1 per stroke
};
struct VFont {
    char name[VFONT_NAME_BYTES];
    std::int32_t charCount;
    VFontChar chars[VFONT_MAX_CHARS];  // slot k: the character of name index k
};

// The list read from the file (NUM_FONTS records) and its length.
extern VFont* VFontList;
extern std::int32_t VFontCount;
// The current vector font (the last AllocVFont), null before.
extern VFont* CurrentVFont;

// Reads the font description file unless it was read before in this run
// (then it returns 1 and leaves count alone); stores NUM_FONTS in count.
// Every fault of the file is fatal with its message.
int ReadVFontFile(const char* path, int* count);
// A new zeroed record, made the current vector font.
VFont* AllocVFont();
void CopyVFont(const VFont* source, VFont* destination);
// Width, height and the NUM_LINES strokes of each character scaled by n / 256
// (rounded down), in 64-bit arithmetic.
void ScaleVFont(VFont* font, std::int32_t n);
// The first font of the list named exactly so, or null.
VFont* FindVFont(const char* name);
// Copies the named font into the current font; fatal "Unable to locate VSfont %s".
VFont* SelectVFont(const char* name);
// The slot of a character name (0 blank, 1-10 digits, 11-36 A-Z, 37-62 a-z), -1 for others.
int VFontCharIndex(char c);
// The front end's build: the file found by FindDataFile, and a current font.
void ReadFontDescriptions();
// Forgets the list, the current font and the read flag (tests, fuzzing).
void ResetVFonts();
