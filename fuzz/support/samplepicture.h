// A small valid picture for fuzz targets whose readers load pictures named
// in their input: an 8-bit PCX of 32 x 16, pixel (x, y) = x ^ y, with its
// 256-colour palette. Header only, so any target can take it.
#pragma once

#include <cstdint>
#include <vector>

namespace fuzzdata {

inline std::vector<std::uint8_t> samplePicture() {
    std::vector<std::uint8_t> b = {10, 5, 1, 8, 0, 0, 0, 0, 31, 0, 15, 0, 72, 0, 72, 0};
    b.resize(65, 0);
    b.push_back(1);   // planes
    b.push_back(32);  // bytes per line
    b.push_back(0);
    b.resize(128, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) {
            b.push_back(0xC1);
            b.push_back(static_cast<std::uint8_t>(x ^ y));
        }
    b.push_back(12);
    for (int i = 0; i < 768; ++i) b.push_back(static_cast<std::uint8_t>(i));
    return b;
}

}  // namespace fuzzdata
