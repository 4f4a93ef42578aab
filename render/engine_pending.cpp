// PENDING: stand-ins for the drawing target and the rotation scratch matrix
// until the 3D engine's modules are built (see engine_pending.h).
#include "render/engine_pending.h"

#include <cstdint>

#include "core/memory.h"

LogbaseRecord Logbase = {nullptr, 0, 0};
std::int32_t RotationScratch[9] = {};

void SetLogbase(std::uint8_t* buffer, std::int32_t width, std::int32_t height) {
    Logbase.buffer = buffer;
    Logbase.width = width;
    Logbase.height = height;
}

std::uint8_t GetPixel(std::int32_t x, std::int32_t y) {
    return Logbase.buffer[static_cast<std::int64_t>(y) * Logbase.width + x];
}

namespace {

constexpr int QUARTER_TURN = 2048;

std::int64_t sinT(std::uint16_t a) { return SineTable32[a >> 3]; }
std::int64_t cosT(std::uint16_t a) { return SineTable32[(a >> 3) + QUARTER_TURN]; }

// Bits 24 to 55 of a 64-bit product.
std::int64_t mul24(std::int64_t a, std::int64_t b) { return (a * b) >> 24; }

std::uint16_t sum(std::uint16_t a, std::uint16_t b) { return static_cast<std::uint16_t>(a + b); }
std::uint16_t diff(std::uint16_t a, std::uint16_t b) { return static_cast<std::uint16_t>(a - b); }

}  // namespace

void BuildRotationMatrix(std::uint16_t a, std::uint16_t b, std::uint16_t c) {
    // Product-to-sum forms of
    //   R00 = cos b cos c + sin a sin b sin c   R01 = -cos a sin c   R02 = sin a cos b sin c - sin b cos c
    //   R10 = cos b sin c - sin a sin b cos c   R11 = cos a cos c    R12 = -(sin a cos b cos c + sin b sin c)
    //   R20 = cos a sin b                       R21 = sin a          R22 = cos a cos b
    // each halved by an arithmetic shift so that two table values add within 32 bits.
    const std::int64_t sa = sinT(a);
    const std::int64_t sBpC = sinT(sum(b, c)), sBmC = sinT(diff(b, c));
    const std::int64_t cBpC = cosT(sum(b, c)), cBmC = cosT(diff(b, c));
    const std::int64_t sApC = sinT(sum(a, c)), sAmC = sinT(diff(a, c));
    const std::int64_t cApC = cosT(sum(a, c)), cAmC = cosT(diff(a, c));
    const std::int64_t sApB = sinT(sum(a, b)), sAmB = sinT(diff(a, b));
    const std::int64_t cApB = cosT(sum(a, b)), cAmB = cosT(diff(a, b));
    const std::int64_t r[9] = {
        (mul24(cBmC - cBpC, sa) + cBpC + cBmC) >> 1,
        -((sApC - sAmC) >> 1),
        (mul24(sBpC - sBmC, sa) - sBpC - sBmC) >> 1,
        ((sBpC - sBmC) - mul24(sBpC + sBmC, sa)) >> 1,
        (cAmC + cApC) >> 1,
        -((mul24(cBmC + cBpC, sa) + cBmC - cBpC) >> 1),
        (sApB - sAmB) >> 1,
        sa,
        (cAmB + cApB) >> 1,
    };
    for (int i = 0; i < 9; ++i) {
        RotationScratch[i] = static_cast<std::int32_t>(r[i]);
    }
}
