// Test support: a small ".fnt" image built in memory. Glyph 'A' is a full
// cell of set pixels, 'B' a one-pixel frame, ' ' blank, every other code has
// no bitmap; widths are given per glyph (others are 0).
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

struct FontFixture {
    // These header values are written at offsets 8, 10, 12 and 14, with flags at 16. Flags bit 2
    // makes glyph rows bit-packed; otherwise each pixel takes one byte.
    std::int16_t height = 8, advance = 6, ascent = 6, spacing = 1;
    std::uint8_t flags = 2;
    std::map<unsigned char, std::int16_t> widths = {{'A', 5}, {'B', 9}, {' ', 3}};

    std::string image() const {
        // 18 header bytes plus 256 glyph records of 8 bytes each make 2066, and glyph rows are
        // appended after them.
        std::string bytes(2066, '\0');
        // This is a little-endian 16-bit store into the image.
        auto put16 = [&](std::size_t at, std::int32_t v) {
            bytes[at] = static_cast<char>(v & 0xFF);
            bytes[at + 1] = static_cast<char>((v >> 8) & 0xFF);
        };
        auto put32 = [&](std::size_t at, std::uint32_t v) {
            put16(at, static_cast<std::int32_t>(v & 0xFFFF));
            put16(at + 2, static_cast<std::int32_t>(v >> 16));
        };
        put16(8, height);
        put16(10, advance);
        put16(12, ascent);
        put16(14, spacing);
        bytes[16] = static_cast<char>(flags);
        for (const auto& [code, width] : widths) {
            // Each code's record holds its width, its height and a 32-bit offset to its rows. The
            // offset is taken as the current size, so it points at the rows pushed next.
            const std::size_t record = 18 + 8u * code;
            put16(record, width);
            put16(record + 2, height);
            const bool bits = flags & 2;
            // Bit rows round up to whole bytes, so 'A' of width 5 takes 1 byte per row and 'B' of
            // width 9 takes 2.
            const int rowBytes = bits ? (width + 7) / 8 : width;
            put32(record + 4, static_cast<std::uint32_t>(bytes.size()));
            for (int row = 0; row < height; ++row)
                for (int column = 0; column < rowBytes * (bits ? 8 : 1); ++column) {
                    const bool set = column < width && (code == 'A' || (code == 'B' && (row == 0 || row == height - 1 ||
                                                                                        column == 0 ||
                                                                                        column == width - 1)));
                    if (bits) {
                        if (column % 8 == 0) bytes.push_back('\0');
                        // Pixels fill from the top bit down, so a full 'A' row is 0xF8.
                        if (set) bytes.back() = static_cast<char>(bytes.back() | (0x80 >> (column % 8)));
                    } else {
                        // Byte rows store row + 1 for a set pixel, so tests can tell rows apart by
                        // value.
                        bytes.push_back(set ? static_cast<char>(1 + row) : '\0');
                    }
                }
        }
        return bytes;
    }

    // Writes the image as "fonts/<name>/<size>.fnt" under the base folder.
    void write(const std::filesystem::path& base, const std::string& name, int size) const {
        const std::filesystem::path dir = base / "fonts" / name;
        std::filesystem::create_directories(dir);
        std::ofstream(dir / (std::to_string(size) + ".fnt"), std::ios::binary) << image();
    }
};
