/*
 * Rasterises Latin-1 text with FreeType into 32-bit blended or 8-bit thresholded pixel surfaces.
 * One process-wide FontState, locked by every public function, holds the lazily created library
 * and a table of faces whose index is the font id. Each Face caches up to 256 glyph coverage
 * bitmaps, filled on first use. fontOpen adds or reuses faces and faceLocked finds them, loading
 * font 0 on its first request. walkText places each glyph against the baseline and hands every
 * covered pixel to a callback that blends or thresholds it.
 */
#include "platform/font.h"

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <strings.h>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace plat {

namespace {

// coverage stays empty when rendering failed or the bitmap is not 8-bit grey, so such a glyph only
// moves the pen by its advance.
struct Glyph {
    bool loaded = false;
    int left = 0;      // pen to bitmap's left edge
    int top = 0;       // baseline to bitmap's top edge (up positive)
    int advance = 0;   // pixels
    int width = 0;
    int rows = 0;
    std::vector<std::uint8_t> coverage;  // width x rows, 0..255
};

// file and height form the key fontOpen uses to reuse an open face; ascent and cellHeight are
// whole pixels, rounded up.
struct Face {
    std::string file;
    int height = 0;
    FT_Face face = nullptr;
    int ascent = 0;      // pixels above the baseline
    int cellHeight = 0;  // pixels
    std::array<Glyph, 256> glyphs;
};

struct FontState {
    std::mutex lock;
    bool libraryTried = false;
    FT_Library library = nullptr;
    bool interfaceTried = false;
    // Index = font id; entry 0 is the window system's face (null until loaded).
    std::vector<std::unique_ptr<Face>> faces{1};
};

// Never destroyed: text may still be drawn by exit functions.
FontState& fontState() {
    static FontState* state = new FontState;
    return *state;
}

// The caller holds font.lock. Initialisation is tried once; a failure is remembered and every
// later call returns false without retrying.
bool libraryLocked(FontState& font) {
    if (!font.libraryTried) {
        font.libraryTried = true;
        if (FT_Init_FreeType(&font.library) != 0) font.library = nullptr;
    }
    return font.library != nullptr;
}

std::unique_ptr<Face> loadFace(FontState& font, const std::string& file, int height) {
    if (!libraryLocked(font)) return nullptr;
    auto face = std::make_unique<Face>();
    face->file = file;
    face->height = height;
    if (FT_New_Face(font.library, file.c_str(), 0, &face->face) != 0) return nullptr;
    FT_Size_RequestRec request{};
    // A positive height is the cell (ascender + descender), a negative one the em.
    request.type = height > 0 ? FT_SIZE_REQUEST_TYPE_CELL : FT_SIZE_REQUEST_TYPE_NOMINAL;
    // Height 0 takes the nominal (em) branch at the interface's 13 px.
    int pixels = height == 0 ? INTERFACE_FONT_PIXELS : (height > 0 ? height : -height);
    // FreeType sizes are 26.6 fixed point, so the pixels are shifted left by 6: 13 px becomes 832.
    request.height = static_cast<FT_Long>(pixels) << 6;
    if (FT_Request_Size(face->face, &request) != 0) {
        FT_Done_Face(face->face);
        return nullptr;
    }
    const FT_Size_Metrics& metrics = face->face->size->metrics;
    // The metrics are 26.6 values; adding 63 before the shift rounds up, so 12.1 px of ascender
    // gives 13.
    face->ascent = static_cast<int>((metrics.ascender + 63) >> 6);
    face->cellHeight = static_cast<int>((metrics.height + 63) >> 6);
    return face;
}

Face* faceLocked(FontState& font, int id) {
    // interfaceTried makes the load happen once; if it fails, entry 0 stays null and every font 0
    // call returns 0 for the rest of the run.
    if (id == 0 && !font.interfaceTried) {
        font.interfaceTried = true;
        font.faces[0] = loadFace(font, INTERFACE_FONT_PATH, -INTERFACE_FONT_PIXELS);
    }
    if (id < 0 || static_cast<std::size_t>(id) >= font.faces.size()) return nullptr;
    return font.faces[static_cast<std::size_t>(id)].get();
}

const Glyph& glyphOf(Face& face, unsigned char code) {
    Glyph& glyph = face.glyphs[code];
    if (glyph.loaded) return glyph;
    // Marked loaded before the load, so a character FreeType cannot render is not tried again and
    // keeps a zero advance.
    glyph.loaded = true;
    // Bytes are Latin-1, whose code points equal the byte values.
    if (FT_Load_Char(face.face, code, FT_LOAD_RENDER) != 0) return glyph;
    FT_GlyphSlot slot = face.face->glyph;
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    // Adding 32, half of 64, before the shift rounds the advance to the nearest pixel.
    glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return glyph;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.rows = static_cast<int>(bitmap.rows);
    glyph.coverage.resize(static_cast<std::size_t>(glyph.width) * static_cast<std::size_t>(glyph.rows));
    for (int row = 0; row < glyph.rows; ++row) {
        // Rows are copied one at a time because pitch can differ from the width, while coverage is
        // packed at exactly width bytes a row.
        const unsigned char* source = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
        std::copy(source, source + glyph.width, glyph.coverage.begin() + static_cast<std::ptrdiff_t>(row) * glyph.width);
    }
    return glyph;
}

// Mixes the low three bytes one channel at a time, with rounding; the top byte of the result is
// zero. Example: under 0, over 0xFF, alpha 128 gives (255*128 + 127) / 255 = 128 in that channel.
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

// Walks the covered pixels of a text inside clip and the surface bounds.
template <typename Plot>
int walkText(Face& face, int width, int height, const Rect& clip, int x, int y, const char* text, int length, Plot plot) {
    // Clip is intersected with the surface, so every plotted offset lies inside width x height.
    Rect bounds{std::max(clip.left, 0), std::max(clip.top, 0), std::min(clip.right, width), std::min(clip.bottom, height)};
    int penX = x;
    // y is the top of the cell, so the baseline sits ascent pixels below it; glyph.top counts
    // upward from the baseline.
    int baseline = y + face.ascent;
    for (int i = 0; i < length; ++i) {
        const Glyph& glyph = glyphOf(face, static_cast<unsigned char>(text[i]));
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
                if (alpha != 0) plot(static_cast<std::size_t>(py) * static_cast<std::size_t>(width) + static_cast<std::size_t>(px), alpha);
            }
        }
        penX += glyph.advance;
    }
    // Every glyph's advance counts whether it was clipped or not, so the result equals
    // fontTextWidthOf for the same text.
    return penX - x;
}

}  // namespace

const char* fontFileFor(const char* face, int weight) {
    bool bold = weight >= 600;
    std::string name = face ? face : "";
    if (strcasecmp(name.c_str(), "DejaVu Sans Mono") == 0)
        return bold ? "DejaVuSansMono-Bold.ttf" : "DejaVuSansMono.ttf";
    if (strcasecmp(name.c_str(), "DejaVu Serif") == 0) return bold ? "DejaVuSerif-Bold.ttf" : "DejaVuSerif.ttf";
    if (strcasecmp(name.c_str(), "DejaVu Sans Condensed") == 0)
        return bold ? "DejaVuSansCondensed-Bold.ttf" : "DejaVuSansCondensed.ttf";
    return bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
}

int fontOpen(const char* face, int height, int weight) {
    FontState& font = fontState();
    std::lock_guard<std::mutex> guard(font.lock);
    std::string file = std::string(FONT_DIRECTORY) + fontFileFor(face, weight);
    // The search starts at 1, so font 0 is never returned by matching, even for the same file and
    // size.
    for (std::size_t i = 1; i < font.faces.size(); ++i)
        if (font.faces[i] && font.faces[i]->file == file && font.faces[i]->height == height) return static_cast<int>(i);
    std::unique_ptr<Face> loaded = loadFace(font, file, height);
    // Failure returns 0, so later calls with that id draw with the window system's face.
    if (!loaded) return 0;
    // Faces are never removed, so an id stays valid for the whole run.
    font.faces.push_back(std::move(loaded));
    return static_cast<int>(font.faces.size() - 1);
}

int fontCellHeightOf(int id) {
    FontState& font = fontState();
    std::lock_guard<std::mutex> guard(font.lock);
    Face* face = faceLocked(font, id);
    return face ? face->cellHeight : 0;
}

int fontTextWidthOf(int id, const char* text, int length) {
    FontState& font = fontState();
    std::lock_guard<std::mutex> guard(font.lock);
    Face* face = faceLocked(font, id);
    if (!face || !text || length <= 0) return 0;
    int width = 0;
    for (int i = 0; i < length; ++i) width += glyphOf(*face, static_cast<unsigned char>(text[i])).advance;
    return width;
}

int fontDrawTextOf(int id, std::uint32_t* pixels, int width, int height, const Rect& clip, int x, int y,
                   const char* text, int length, std::uint32_t colour) {
    FontState& font = fontState();
    std::lock_guard<std::mutex> guard(font.lock);
    Face* face = faceLocked(font, id);
    if (!face || !pixels || !text || length <= 0) return 0;
    // Full coverage writes the colour directly and skips the division in blend.
    return walkText(*face, width, height, clip, x, y, text, length, [&](std::size_t at, unsigned alpha) {
        pixels[at] = alpha == 255 ? colour : blend(pixels[at], colour, alpha);
    });
}

int fontDrawText8(int id, std::uint8_t* pixels, int width, int height, const Rect& clip, int x, int y,
                  const char* text, int length, std::uint8_t index) {
    FontState& font = fontState();
    std::lock_guard<std::mutex> guard(font.lock);
    Face* face = faceLocked(font, id);
    if (!face || !pixels || !text || length <= 0) return 0;
    return walkText(*face, width, height, clip, x, y, text, length, [&](std::size_t at, unsigned alpha) {
        // No blending into palette pixels: coverage of 128 of 255 or more sets the index, and less
        // leaves the pixel.
        if (alpha >= 128) pixels[at] = index;
    });
}

// Asking for the cell height triggers the one-time load of font 0.
bool fontAvailable() { return fontCellHeightOf(0) > 0; }
int fontCellHeight() { return fontCellHeightOf(0); }
int fontTextWidth(const char* text, int length) { return fontTextWidthOf(0, text, length); }
int fontDrawText(std::uint32_t* pixels, int width, int height, const Rect& clip, int x, int y, const char* text,
                 int length, std::uint32_t colour) {
    return fontDrawTextOf(0, pixels, width, height, clip, x, y, text, length, colour);
}

}  // namespace plat
