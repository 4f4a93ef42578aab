// Byte fields of the world files the tests build in memory.
#pragma once

#include <cstdint>
#include <string>

// A header field of the world file: four zero bytes, then the value big-endian.
inline std::string be32Field(std::int32_t v) {
    std::string s(4, '\0');
    for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((static_cast<std::uint32_t>(v) >> shift) & 0xFF);
    return s;
}
// A little-endian 32-bit value.
inline std::string le32(std::int32_t v) {
    std::string s;
    for (int shift = 0; shift < 32; shift += 8) s += static_cast<char>((static_cast<std::uint32_t>(v) >> shift) & 0xFF);
    return s;
}
