// Our day palette from the built data tree, for comparing pictures with their
// goldens.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The 256 colours of colours/q71day.col (6-bit components) as 0x00RRGGBB;
// entries the file does not reach stay 0.
inline std::vector<std::uint32_t> dayPalette() {
    std::ifstream in(std::string(Q71_BINARY_DIR) + "/colours/q71day.col", std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::uint32_t> colours(256, 0);
    for (std::size_t i = 0; i < 256 && 3 * i + 2 < bytes.size(); ++i) {
        auto eight = [](std::uint8_t c) { return static_cast<std::uint32_t>((c << 2) | (c >> 4)); };
        colours[i] = eight(bytes[3 * i]) << 16 | eight(bytes[3 * i + 1]) << 8 | eight(bytes[3 * i + 2]);
    }
    return colours;
}
