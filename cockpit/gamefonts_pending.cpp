// PENDING: see gamefonts_pending.h.
#include "cockpit/gamefonts_pending.h"

#include <cstring>

#include "render/font.h"

// Shift 0 loads size 7; shifts 1 and 2 both load size 13.
__attribute__((weak)) BitmapFont* GameFont(int shift) { return LoadFont("newhud", shift == 0 ? 7 : 13); }
__attribute__((weak)) void DrawSmallText(int, std::int32_t, std::int32_t, const char*) {}
// A three-character text measures 12 pixels.
__attribute__((weak)) std::int32_t SmallTextWidth(const char* text) {
    return static_cast<std::int32_t>(4 * std::strlen(text));
}
