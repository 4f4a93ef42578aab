// Builds our pictures from text recipes: an 8-bit picture drawn with fills,
// vertical gradients, bevelled boxes and text labels (DejaVu faces rendered
// monochrome through FreeType), written as an 8-bit run-length PCX with the
// 256-colour trailer, or with -tm as a raw texture map (rows of 256 bytes, at
// most 192 rows), or with -raw as the bare pixels of any size (rows of the
// picture's width: the sampler textures of the span routines, 256 x 256
// pages and a 512 x 512 picture). The output depends only on the recipe and
// the face.
//
// With -col, only the recipe's palette is written, as a 768-byte palette file
// of 6-bit red, green, blue (the map palettes under "mp_col"); with -lbm the
// picture is written as an uncompressed IFF PBM (chunky 8-bit: BMHD, CMAP,
// BODY), the form of the level's mini-map; with -spr the picture is the one
// frame of a planar sprite set (frame count, frame offset, then W = width / 2,
// H and four planes of H rows of W / 2 bytes, plane p holding the columns p,
// p + 4, ...; colour 0 transparent): the width a multiple of 4 up to 508, the
// height up to 255.
//
// usage: q71pcx [-tm | -raw | -col | -lbm | -spr] <recipe> <output file>
//
// Recipe lines (blank lines and lines from "#" are skipped; numbers decimal):
//   size W H                       picture size (first line; -tm needs W = 256, H <= 192)
//   ramp i0 i1 r0 g0 b0 r1 g1 b1   palette entries i0..i1 blended between two
//                                  colours (components 0-255, stored as multiples of 4)
//   fill x y w h c                 rectangle in colour c
//   gradient x y w h c0 c1         rows from colour c0 at the top to c1 at the bottom
//   bevel x y w h light dark       one-pixel frame: top and left light, bottom and right dark
//   label x y pixels c face text   text with its top-left at (x, y), cell height `pixels`
//   checker x y w h cell c0 c1     squares of cell pixels from the corner, c0 first
//   rings x y w h cx cy step c n   square rings about (cx, cy): colour c + (distance / step) mod n,
//                                  the distance being the larger of |dx| and |dy|
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace {

constexpr const char* FACE_DIRECTORY = "/usr/share/fonts/truetype/dejavu/";

[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "q71pcx: %s\n", message.c_str());
    std::exit(1);
}

struct Canvas {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
    std::array<std::array<std::uint8_t, 3>, 256> palette{};
    void put(int x, int y, int c) {
        if (x >= 0 && y >= 0 && x < width && y < height)
            pixels[static_cast<std::size_t>(y * width + x)] = static_cast<std::uint8_t>(c);
    }
    void fill(int x, int y, int w, int h, int c) {
        for (int row = y; row < y + h; ++row)
            for (int column = x; column < x + w; ++column) put(column, row, c);
    }
};

void label(Canvas& canvas, int x, int y, int pixels, int colour, const std::string& face, const std::string& text) {
    FT_Library library = nullptr;
    FT_Face handle = nullptr;
    if (FT_Init_FreeType(&library) != 0) fail("cannot start FreeType");
    const std::string path = FACE_DIRECTORY + face;
    if (FT_New_Face(library, path.c_str(), 0, &handle) != 0) fail("cannot open " + path);
    FT_Size_RequestRec request{};
    request.type = FT_SIZE_REQUEST_TYPE_CELL;
    request.height = static_cast<FT_Long>(pixels) << 6;
    if (FT_Request_Size(handle, &request) != 0) fail("cannot size " + path);
    const int ascent = static_cast<int>((handle->size->metrics.ascender + 32) >> 6);
    int pen = x;
    for (unsigned char code : text) {
        if (FT_Load_Char(handle, code, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) continue;
        const FT_GlyphSlot slot = handle->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO && bitmap.pitch > 0)
            for (unsigned row = 0; row < bitmap.rows; ++row)
                for (unsigned column = 0; column < bitmap.width; ++column)
                    if (bitmap.buffer[row * static_cast<unsigned>(bitmap.pitch) + column / 8] & (0x80 >> (column % 8)))
                        canvas.put(pen + slot->bitmap_left + static_cast<int>(column),
                                   y + ascent - slot->bitmap_top + static_cast<int>(row), colour);
        pen += static_cast<int>((slot->advance.x + 32) >> 6);
    }
    FT_Done_Face(handle);
    FT_Done_FreeType(library);
}

Canvas draw(const std::string& recipe) {
    std::ifstream in(recipe);
    if (!in) fail("cannot read " + recipe);
    Canvas canvas;
    std::string line;
    int number = 0;
    auto need = [&](bool ok) {
        if (!ok) fail(recipe + ":" + std::to_string(number) + ": bad line");
    };
    while (std::getline(in, line)) {
        ++number;
        std::istringstream words(line);
        std::string op;
        if (!(words >> op) || op[0] == '#') continue;
        if (op == "size") {
            need(static_cast<bool>(words >> canvas.width >> canvas.height) && canvas.width > 0 && canvas.height > 0 &&
                 canvas.width <= 8192 && canvas.height <= 8192);
            canvas.pixels.assign(static_cast<std::size_t>(canvas.width * canvas.height), 0);
            continue;
        }
        need(canvas.width > 0);
        if (op == "ramp") {
            int i0, i1, a[3], b[3];
            need(static_cast<bool>(words >> i0 >> i1 >> a[0] >> a[1] >> a[2] >> b[0] >> b[1] >> b[2]) && 0 <= i0 &&
                 i0 <= i1 && i1 <= 255);
            for (int i = i0; i <= i1; ++i)
                for (int c = 0; c < 3; ++c) {
                    const int span = i1 - i0;
                    const int value = span == 0 ? a[c] : a[c] + (b[c] - a[c]) * (i - i0) / span;
                    canvas.palette[static_cast<std::size_t>(i)][static_cast<std::size_t>(c)] =
                        static_cast<std::uint8_t>(std::clamp(value, 0, 255) & ~3);
                }
        } else if (op == "fill") {
            int x, y, w, h, c;
            need(static_cast<bool>(words >> x >> y >> w >> h >> c));
            canvas.fill(x, y, w, h, c);
        } else if (op == "gradient") {
            int x, y, w, h, c0, c1;
            need(static_cast<bool>(words >> x >> y >> w >> h >> c0 >> c1) && h > 0);
            for (int row = 0; row < h; ++row)
                canvas.fill(x, y + row, w, 1, h == 1 ? c0 : c0 + (c1 - c0) * row / (h - 1));
        } else if (op == "bevel") {
            int x, y, w, h, light, dark;
            need(static_cast<bool>(words >> x >> y >> w >> h >> light >> dark));
            canvas.fill(x, y, w, 1, light);
            canvas.fill(x, y, 1, h, light);
            canvas.fill(x, y + h - 1, w, 1, dark);
            canvas.fill(x + w - 1, y, 1, h, dark);
        } else if (op == "checker") {
            int x, y, w, h, cell, c0, c1;
            need(static_cast<bool>(words >> x >> y >> w >> h >> cell >> c0 >> c1) && cell > 0);
            for (int row = 0; row < h; ++row)
                for (int column = 0; column < w; ++column)
                    canvas.put(x + column, y + row, ((column / cell + row / cell) & 1) == 0 ? c0 : c1);
        } else if (op == "rings") {
            int x, y, w, h, cx, cy, step, c, n;
            need(static_cast<bool>(words >> x >> y >> w >> h >> cx >> cy >> step >> c >> n) && step > 0 && n > 0);
            for (int row = y; row < y + h; ++row)
                for (int column = x; column < x + w; ++column) {
                    const int distance = std::max(std::abs(column - cx), std::abs(row - cy));
                    canvas.put(column, row, c + (distance / step) % n);
                }
        } else if (op == "label") {
            int x, y, pixels, colour;
            std::string face, text;
            need(static_cast<bool>(words >> x >> y >> pixels >> colour >> face) && pixels > 3 && pixels < 200);
            std::getline(words >> std::ws, text);
            label(canvas, x, y, pixels, colour, face, text);
        } else {
            need(false);
        }
    }
    need(canvas.width > 0);
    return canvas;
}

std::vector<std::uint8_t> encodePcx(const Canvas& canvas) {
    std::vector<std::uint8_t> out(128, 0);
    const int bytesPerLine = canvas.width + (canvas.width & 1);
    auto put16 = [&](std::size_t at, int v) {
        out[at] = static_cast<std::uint8_t>(v & 0xFF);
        out[at + 1] = static_cast<std::uint8_t>(v >> 8);
    };
    out[0] = 10;
    out[1] = 5;
    out[2] = 1;
    out[3] = 8;
    put16(8, canvas.width - 1);
    put16(10, canvas.height - 1);
    put16(12, 72);
    put16(14, 72);
    for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 3; ++c)
            out[static_cast<std::size_t>(16 + 3 * i + c)] = canvas.palette[static_cast<std::size_t>(i)][static_cast<std::size_t>(c)];
    out[65] = 1;
    put16(66, bytesPerLine);
    put16(68, 1);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(bytesPerLine), 0);
    for (int y = 0; y < canvas.height; ++y) {
        std::copy_n(canvas.pixels.begin() + y * canvas.width, canvas.width, row.begin());
        // Runs never cross the row end; a byte with both top bits set is a run of one.
        for (std::size_t x = 0; x < row.size();) {
            std::size_t run = 1;
            while (x + run < row.size() && run < 63 && row[x + run] == row[x]) ++run;
            if (run > 1 || (row[x] & 0xC0) == 0xC0) out.push_back(static_cast<std::uint8_t>(0xC0 | run));
            out.push_back(row[x]);
            x += run;
        }
    }
    out.push_back(12);
    for (const auto& colour : canvas.palette) out.insert(out.end(), colour.begin(), colour.end());
    return out;
}

// IFF numbers are big-endian; a chunk of odd length is padded to even.
std::vector<std::uint8_t> encodeLbm(const Canvas& canvas) {
    std::vector<std::uint8_t> out;
    auto put32 = [&](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
    };
    auto put16 = [&](int v) {
        out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
        out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    };
    auto tag = [&](const char* id) { out.insert(out.end(), id, id + 4); };
    const int rowBytes = canvas.width + (canvas.width & 1);
    tag("FORM");
    put32(0);  // filled in below
    tag("PBM ");
    tag("BMHD");
    put32(20);
    put16(canvas.width);
    put16(canvas.height);
    put16(0);
    put16(0);
    out.push_back(8);  // planes
    out.push_back(0);  // no mask
    out.push_back(0);  // not compressed
    out.push_back(0);
    put16(0);  // transparent colour
    out.push_back(1);  // aspect 1:1
    out.push_back(1);
    put16(canvas.width);
    put16(canvas.height);
    tag("CMAP");
    put32(768);
    for (const auto& colour : canvas.palette) out.insert(out.end(), colour.begin(), colour.end());
    tag("BODY");
    put32(static_cast<std::uint32_t>(rowBytes * canvas.height));
    for (int y = 0; y < canvas.height; ++y) {
        out.insert(out.end(), canvas.pixels.begin() + y * canvas.width, canvas.pixels.begin() + (y + 1) * canvas.width);
        if (rowBytes != canvas.width) out.push_back(0);
    }
    const auto form = static_cast<std::uint32_t>(out.size() - 8);
    for (int i = 0; i < 4; ++i) out[static_cast<std::size_t>(4 + i)] = static_cast<std::uint8_t>(form >> (24 - 8 * i));
    return out;
}

}  // namespace

// One frame of a planar sprite set: count 1, its offset 3, W, H, then the
// four planes.
std::vector<std::uint8_t> encodeSpriteSet(const Canvas& canvas) {
    if (canvas.width % 4 != 0 || canvas.width < 4 || canvas.width > 508 || canvas.height < 1 || canvas.height > 255)
        fail("a sprite is a multiple of 4 wide, at most 508, and 1 to 255 tall");
    const int half = canvas.width / 2;
    std::vector<std::uint8_t> bytes = {1, 3, 0, static_cast<std::uint8_t>(half), static_cast<std::uint8_t>(canvas.height)};
    for (int plane = 0; plane < 4; ++plane)
        for (int row = 0; row < canvas.height; ++row)
            for (int k = 0; k < half / 2; ++k)
                bytes.push_back(canvas.pixels[static_cast<std::size_t>(row * canvas.width + plane + 4 * k)]);
    return bytes;
}

int main(int argc, char** argv) {
    const bool raw = argc == 4 && std::string(argv[1]) == "-tm";
    const bool bare = argc == 4 && std::string(argv[1]) == "-raw";
    const bool col = argc == 4 && std::string(argv[1]) == "-col";
    const bool lbm = argc == 4 && std::string(argv[1]) == "-lbm";
    const bool sprite = argc == 4 && std::string(argv[1]) == "-spr";
    const bool option = raw || bare || col || lbm || sprite;
    if (argc != (option ? 4 : 3)) fail("usage: q71pcx [-tm | -raw | -col | -lbm | -spr] <recipe> <output file>");
    const Canvas canvas = draw(argv[option ? 2 : 1]);
    std::vector<std::uint8_t> bytes;
    if (col) {
        for (const auto& entry : canvas.palette)
            for (std::uint8_t gun : entry) bytes.push_back(static_cast<std::uint8_t>(gun >> 2));
    } else if (raw) {
        if (canvas.width != 256 || canvas.height > 192) fail("a texture map is 256 wide and at most 192 tall");
        bytes = canvas.pixels;
    } else if (bare) {
        bytes = canvas.pixels;
    } else if (lbm) {
        bytes = encodeLbm(canvas);
    } else if (sprite) {
        bytes = encodeSpriteSet(canvas);
    } else {
        bytes = encodePcx(canvas);
    }
    const std::filesystem::path output = argv[option ? 3 : 2];
    if (output.has_parent_path()) std::filesystem::create_directories(output.parent_path());
    std::ofstream stream(output, std::ios::binary);
    stream.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!stream) fail("cannot write " + output.string());
    return 0;
}
