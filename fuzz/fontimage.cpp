// libFuzzer target for the ".fnt" reader on a file image in memory: a font
// is refused or every glyph's rows lie inside its image; each glyph is then
// printed through the software glyph routines into a small target with the
// text window cutting it, so no glyph reads or writes out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/fatal.h"
#include "hwacl/tables.h"
#include "render/font.h"
#include "render/logbase.h"
#include "render/swdraw.h"
#include "render/textwin.h"
#include "tests/support/fatal_throw.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FatalError = ThrowingFatalError;
    static DrawTable draw;
    static FrameTable frame;
    static std::uint8_t target[40 * 24];
    static bool ready = false;
    if (!ready) {
        InstallSoftwareSet(draw, frame, nullptr);
        CurrentDrawTable = &draw;
        Logbase.buffer = target;
        Logbase.width = 40;
        Logbase.height = 24;
        BuildRowTable(40, 24);
        ready = true;
    }
    BitmapFont* font = ReadFontImage(data, size);
    if (font == nullptr) return 0;
    for (const GlyphRecord& glyph : font->glyphs) {
        if (glyph.pixels == nullptr) continue;
        const std::size_t row = font->flags & FONT_FLAG_BITS ? (glyph.width + 7) / 8 : glyph.width;
        if (glyph.pixels < font->image || glyph.pixels + row * glyph.height > font->image + font->size) std::abort();
    }
    try {
        SetFont(font);
        char text[2] = {0, 0};
        for (int code = 1; code < 256; ++code) {
            text[0] = static_cast<char>(code);
            SetTextWindow(code % 7 - 3, 30 + code % 13, code % 5 - 2, 18 + code % 9);
            PrintAt(code, code % 37 - 8, code % 29 - 4, text);
        }
    } catch (const FatalErrorRaised&) {
    }
    SetFont(nullptr);
    FreeFont(font);
    return 0;
}
