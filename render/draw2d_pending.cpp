// PENDING: see draw2d_pending.h for what each stand-in leaves out.
#include "render/draw2d_pending.h"

#include <cstring>

#include "hwacl/tables.h"
#include "render/engine_pending.h"
#include "render/services.h"

TextPosRecord TextPos = {0, 0};

namespace {
BitmapFont loadedFonts[MAX_LOADED_FONTS];
int loadedFontCount = 0;
BitmapFont* currentFont = nullptr;
int textColour = 0;

int insideTextWindow() {
    return TextPos.x >= TextWindow.left && TextPos.x <= TextWindow.right && TextPos.y >= TextWindow.top &&
                   TextPos.y <= TextWindow.bottom
               ? 1
               : 0;
}
}  // namespace

__attribute__((weak)) BitmapFont* LoadFont(const char* name, int size) {
    if (name == nullptr || name[0] == '\0' || size < 1 || size > 255) return nullptr;
    for (int i = 0; i < loadedFontCount; ++i)
        if (loadedFonts[i].size == size && strcasecmp(loadedFonts[i].name, name) == 0) return &loadedFonts[i];
    if (loadedFontCount == MAX_LOADED_FONTS) return nullptr;
    BitmapFont& font = loadedFonts[loadedFontCount++];
    std::strncpy(font.name, name, sizeof font.name - 1);
    font.name[sizeof font.name - 1] = '\0';
    font.size = size;
    return &font;
}

__attribute__((weak)) void SetFont(BitmapFont* font, int) { currentFont = font; }

BitmapFont* CurrentFont() { return currentFont; }

__attribute__((weak)) int SetTextPos(std::int32_t x, std::int32_t y) {
    TextPos = {x, y};
    return insideTextWindow();
}

__attribute__((weak)) int MoveTextPos(std::int32_t dx, std::int32_t dy) {
    TextPos.x += dx;
    TextPos.y += dy;
    return insideTextWindow();
}

__attribute__((weak)) void SetTextColour(int colour) { textColour = colour; }

__attribute__((weak)) void Print(const char*) {}

void ResetFonts() {
    loadedFontCount = 0;
    currentFont = nullptr;
    textColour = 0;
    TextPos = {0, 0};
}

__attribute__((weak)) void Draw2DPolygon(int, int, const std::int16_t (*)[2]) {}

__attribute__((weak)) void Draw2DTexturedPolygon(int, const std::int16_t (*)[2], const std::int16_t (*)[2]) {}

__attribute__((weak)) void Draw2DTexturedPolygonDirect(int, const std::int16_t (*)[2], const std::int16_t (*)[2]) {}

__attribute__((weak)) void Draw2DTexturedPolygonSeeThrough(int, const std::int16_t (*)[2], const std::int16_t (*)[2]) {}

__attribute__((weak)) void DrawLine2D(int colour, std::uint8_t pattern, std::int32_t x0, std::int32_t y0,
                                      std::int32_t x1, std::int32_t y1) {
    auto narrow = [](std::int32_t v) {
        return static_cast<std::int16_t>(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
    };
    PatternedLineRecord record{};
    record.pattern = pattern;
    record.line.colour = static_cast<std::int16_t>(colour);
    record.line.x0 = narrow(x0);
    record.line.y0 = narrow(y0);
    record.line.x1 = narrow(x1);
    record.line.y1 = narrow(y1);
    if (!ClipLine2D(record.line.x0, record.line.y0, record.line.x1, record.line.y1)) return;
    if (CurrentDrawTable != nullptr && CurrentDrawTable->patternedLine != nullptr)
        CurrentDrawTable->patternedLine(record);
}

__attribute__((weak)) std::uint8_t* tmdGetSlot(int) { return nullptr; }
