#include "platform/font.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace plat {

namespace {

struct Glyph {
    bool loaded = false;
    int left = 0;      // pen to bitmap's left edge
    int top = 0;       // baseline to bitmap's top edge (up positive)
    int advance = 0;   // pixels
    int width = 0;
    int rows = 0;
    std::vector<std::uint8_t> coverage;  // width x rows, 0..255
};

struct FontState {
    std::mutex lock;
    bool tried = false;
    bool ok = false;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    int ascent = 0;      // pixels above the baseline
    int cellHeight = 0;  // pixels
    std::array<Glyph, 256> glyphs;
};

// Never destroyed: text may still be drawn by exit functions.
FontState& fontState() {
    static FontState* state = new FontState;
    return *state;
}

bool loadFaceLocked(FontState& font) {
    if (font.tried) return font.ok;
    font.tried = true;
    if (FT_Init_FreeType(&font.library) != 0) return false;
    if (FT_New_Face(font.library, INTERFACE_FONT_PATH, 0, &font.face) != 0 ||
        FT_Set_Pixel_Sizes(font.face, 0, INTERFACE_FONT_PIXELS) != 0) {
        if (font.face) FT_Done_Face(font.face);
        font.face = nullptr;
        FT_Done_FreeType(font.library);
        font.library = nullptr;
        return false;
    }
    const FT_Size_Metrics& metrics = font.face->size->metrics;
    font.ascent = static_cast<int>((metrics.ascender + 63) >> 6);
    font.cellHeight = static_cast<int>((metrics.height + 63) >> 6);
    font.ok = true;
    return true;
}

const Glyph& glyphLocked(FontState& font, unsigned char code) {
    Glyph& glyph = font.glyphs[code];
    if (glyph.loaded) return glyph;
    glyph.loaded = true;
    // Bytes are Latin-1, whose code points equal the byte values.
    if (FT_Load_Char(font.face, code, FT_LOAD_RENDER) != 0) return glyph;
    FT_GlyphSlot slot = font.face->glyph;
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return glyph;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.rows = static_cast<int>(bitmap.rows);
    glyph.coverage.resize(static_cast<std::size_t>(glyph.width) * static_cast<std::size_t>(glyph.rows));
    for (int row = 0; row < glyph.rows; ++row) {
        const unsigned char* source = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
        std::copy(source, source + glyph.width, glyph.coverage.begin() + static_cast<std::ptrdiff_t>(row) * glyph.width);
    }
    return glyph;
}

std::uint32_t blend(std::uint32_t under, std::uint32_t over, unsigned alpha) {
    std::uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        unsigned a = (under >> shift) & 0xFFu;
        unsigned b = (over >> shift) & 0xFFu;
        unsigned mixed = (a * (255u - alpha) + b * alpha + 127u) / 255u;
        result |= mixed << shift;
    }
    return result;
}

}  // namespace

bool fontAvailable() {
    FontState& font = fontState();
    std::lock_guard<std::mutex> guard(font.lock);
    return loadFaceLocked(font);
}

int fontCellHeight() {
    FontState& font = fontState();
    std::lock_guard<std::mutex> guard(font.lock);
    return loadFaceLocked(font) ? font.cellHeight : 0;
}

int fontTextWidth(const char* text, int length) {
    FontState& font = fontState();
    std::lock_guard<std::mutex> guard(font.lock);
    if (!text || length <= 0 || !loadFaceLocked(font)) return 0;
    int width = 0;
    for (int i = 0; i < length; ++i) width += glyphLocked(font, static_cast<unsigned char>(text[i])).advance;
    return width;
}

int fontDrawText(std::uint32_t* pixels, int width, int height, const Rect& clip, int x, int y, const char* text,
                 int length, std::uint32_t colour) {
    FontState& font = fontState();
    std::lock_guard<std::mutex> guard(font.lock);
    if (!pixels || !text || length <= 0 || !loadFaceLocked(font)) return 0;
    Rect bounds{std::max(clip.left, 0), std::max(clip.top, 0), std::min(clip.right, width), std::min(clip.bottom, height)};
    int penX = x;
    int baseline = y + font.ascent;
    for (int i = 0; i < length; ++i) {
        const Glyph& glyph = glyphLocked(font, static_cast<unsigned char>(text[i]));
        int left = penX + glyph.left;
        int top = baseline - glyph.top;
        for (int row = 0; row < glyph.rows; ++row) {
            int py = top + row;
            if (py < bounds.top || py >= bounds.bottom) continue;
            for (int column = 0; column < glyph.width; ++column) {
                int px = left + column;
                if (px < bounds.left || px >= bounds.right) continue;
                unsigned alpha = glyph.coverage[static_cast<std::size_t>(row) * static_cast<std::size_t>(glyph.width) +
                                                static_cast<std::size_t>(column)];
                if (alpha == 0) continue;
                std::uint32_t& target = pixels[static_cast<std::size_t>(py) * static_cast<std::size_t>(width) +
                                               static_cast<std::size_t>(px)];
                target = alpha == 255 ? colour : blend(target, colour, alpha);
            }
        }
        penX += glyph.advance;
    }
    return penX - x;
}

}  // namespace plat
