// Builds the game's bitmap fonts (".fnt") from outline faces: every glyph of
// codes 32-126 and 160-255 rendered monochrome at a cell height of `size`
// pixels, each glyph a full cell (rows from the top of the cell), bit masks
// of (width + 7) / 8 bytes a row. Written to "<base>/fonts/<name>/<size>.fnt"
// (name lower-cased). The output depends only on the face and the arguments.
//
// usage: q71fnt <face file> <name> <size> <fixed|proportional> <base folder>
//
// File layout, little-endian: bytes 0-7 zero; height, fixed advance, ascent,
// spacing (signed 16-bit); flags (2 bit masks, + 8 proportional) and a zero
// byte; 256 glyph records {width, height (signed 16-bit), bitmap offset
// (32-bit, 0 none)}; the bitmaps from byte 2066.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace {

// Reports the message with the tool's prefix and exits with status 1.
[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "q71fnt: %s\n", message.c_str());
    std::exit(1);
}

// Stores the low 16 bits little-endian into bytes that already exist; negative values end up in
// two's complement.
void put16(std::vector<std::uint8_t>& out, std::size_t at, int value) {
    out[at] = static_cast<std::uint8_t>(value & 0xFF);
    out[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

// Low half first, then high half, giving little-endian order for all four bytes.
void put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
    put16(out, at, static_cast<int>(value & 0xFFFF));
    put16(out, at + 2, static_cast<int>(value >> 16));
}

// Codes outside these ranges keep all-zero records, meaning no bitmap.
bool wanted(int code) { return (code >= 32 && code <= 126) || (code >= 160 && code <= 255); }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) fail("usage: q71fnt <face file> <name> <size> <fixed|proportional> <base folder>");
    const std::string facePath = argv[1];
    std::string name = argv[2];
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    const int size = std::atoi(argv[3]);
    const std::string mode = argv[4];
    if (size < 4 || size > 64) fail("size out of 4..64");
    if (mode != "fixed" && mode != "proportional") fail("mode must be fixed or proportional");
    const bool proportional = mode == "proportional";

    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0) fail("cannot start FreeType");
    if (FT_New_Face(library, facePath.c_str(), 0, &face) != 0) fail("cannot open " + facePath);
    // A cell-height request in 26.6 fixed point, hence the shift by 6: size 16 becomes 1024.
    FT_Size_RequestRec request{};
    request.type = FT_SIZE_REQUEST_TYPE_CELL;
    request.height = static_cast<FT_Long>(size) << 6;
    if (FT_Request_Size(face, &request) != 0) fail("cannot size " + facePath);
    // The ascender is rounded to whole pixels and capped at size, so the baseline stays inside the
    // cell; for example, 14.6 px becomes 15.
    const int ascent = std::min(size, static_cast<int>((face->size->metrics.ascender + 32) >> 6));

    struct Rendered {
        int advance = 0, left = 0, top = 0, width = 0, rows = 0, pitch = 0;
        std::vector<std::uint8_t> bits;
    };
    std::vector<Rendered> glyphs(256);
    int fixedAdvance = 0;
    for (int code = 0; code < 256; ++code) {
        if (!wanted(code)) continue;
        // A glyph that fails to load keeps zero metrics, yet still gets a record and a blank cell
        // below.
        if (FT_Load_Char(face, static_cast<FT_ULong>(code), FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) continue;
        const FT_GlyphSlot slot = face->glyph;
        Rendered& glyph = glyphs[static_cast<std::size_t>(code)];
        glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        glyph.left = slot->bitmap_left;
        glyph.top = slot->bitmap_top;
        glyph.width = static_cast<int>(slot->bitmap.width);
        glyph.rows = static_cast<int>(slot->bitmap.rows);
        glyph.pitch = slot->bitmap.pitch;
        // Rows are copied only for mono bitmaps whose positive pitch means rows run from the top
        // down.
        if (slot->bitmap.pixel_mode == FT_PIXEL_MODE_MONO && glyph.pitch > 0)
            glyph.bits.assign(slot->bitmap.buffer, slot->bitmap.buffer + glyph.pitch * glyph.rows);
        // The widest advance of all loaded glyphs; in fixed mode every glyph takes this width.
        fixedAdvance = std::max(fixedAdvance, glyph.advance);
    }

    // An 18-byte header plus 256 records of 8 bytes is 2066 bytes, so the first bitmap lands
    // exactly at byte 2066.
    std::vector<std::uint8_t> out(2066, 0);
    put16(out, 8, size);
    put16(out, 10, fixedAdvance);
    put16(out, 12, ascent);
    put16(out, 14, 0);
    out[16] = static_cast<std::uint8_t>(2 | (proportional ? 8 : 0));
    for (int code = 0; code < 256; ++code) {
        if (!wanted(code)) continue;
        const Rendered& glyph = glyphs[static_cast<std::size_t>(code)];
        // At least 1, so a glyph with zero advance still gets one byte per row.
        const int width = std::max(1, proportional ? glyph.advance : fixedAdvance);
        const int rowBytes = (width + 7) / 8;
        // For example, 'A' (65) has its record at 18 + 520 = 538.
        const std::size_t record = 18 + 8 * static_cast<std::size_t>(code);
        put16(out, record, width);
        put16(out, record + 2, size);
        // The offset is the current end of out, which is where this glyph's cell is appended.
        put32(out, record + 4, static_cast<std::uint32_t>(out.size()));
        const std::size_t start = out.size();
        // A blank cell: width 9 gives 2 bytes a row, which at size 16 makes 32 bytes.
        out.resize(start + static_cast<std::size_t>(rowBytes * size), 0);
        for (int row = 0; row < glyph.rows; ++row) {
            // Places the glyph's rows against the baseline: with ascent 13 and top 10, the first
            // row lands on y 3; rows and columns outside the cell are dropped.
            const int y = ascent - glyph.top + row;
            if (y < 0 || y >= size) continue;
            for (int column = 0; column < glyph.width; ++column) {
                const int x = glyph.left + column;
                if (x < 0 || x >= width) continue;
                // The source bits are read most significant bit first, with each row pitch bytes
                // apart.
                if (!(glyph.bits[static_cast<std::size_t>(row * glyph.pitch + column / 8)] & (0x80 >> (column % 8))))
                    continue;
                // The output cell uses the same most-significant-bit-first order, rowBytes bytes a
                // row.
                out[start + static_cast<std::size_t>(y * rowBytes + x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
            }
        }
    }
    // Every bitmap has been copied into out by now, so the face can be released before writing.
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    const std::filesystem::path dir = std::filesystem::path(argv[5]) / "fonts" / name;
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / (std::to_string(size) + ".fnt");
    std::ofstream stream(file, std::ios::binary);
    stream.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    // A single check after the write covers both a failed open and a failed write.
    if (!stream) fail("cannot write " + file.string());
    return 0;
}
