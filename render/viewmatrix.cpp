/*
 * Builds a 1.24 rotation from three binary angles using product-to-sum identities over the 32-bit
 * sine table: each element is a half-sum of table values plus a correction scaled by the first
 * angle's sine. BuildViewMatrix writes it to the object matrix and SetViewAngles writes it to the
 * view matrix. Both overwrite ViewFixedMatrix, so whichever runs later decides that copy.
 */
#include "render/viewmatrix.h"

#include "core/memory.h"
#include "render/shapeint.h"

FixedMatrix ViewFixedMatrix;

namespace {

constexpr std::uint32_t TURN = 8192;

std::int64_t sT(std::uint32_t index) { return SineTable32[index % TURN]; }
// cT reads a quarter turn ahead. Indexes reach 8191 + 2048 = 10239, so the table needs TURN + 2048
// entries.
std::int64_t cT(std::uint32_t index) { return SineTable32[index % TURN + 2048]; }
// Bits 24-55 of a 64-bit product.
std::int64_t high(std::int64_t product) { return static_cast<std::int32_t>(product >> 24); }
// Halves the identities' sums, e.g. cos(b+c) + cos(b-c) = 2 cos b cos c.
std::int32_t half(std::int64_t value) { return static_cast<std::int32_t>(value >> 1); }

}  // namespace

void ViewRotationMatrix(Angle angleA, Angle angleB, Angle angleC, std::int32_t out[9]) {
    std::uint32_t a = angleA >> 3, b = angleB >> 3, c = angleC >> 3;
    std::uint32_t bPlusC = b + c, bMinusC = b - c + TURN, aPlusC = a + c, aMinusC = a - c + TURN;
    std::uint32_t aPlusB = a + b, aMinusB = a - b + TURN;
    std::int64_t sa = sT(a);
    out[0] = half(cT(bPlusC) + cT(bMinusC) - high((cT(bMinusC) - cT(bPlusC)) * sa));
    out[1] = half(sT(aPlusC) - sT(aMinusC));
    out[2] = half(sT(bPlusC) + sT(bMinusC) + high((sT(bPlusC) - sT(bMinusC)) * sa));
    out[3] = -half(sT(bPlusC) - sT(bMinusC) + high((sT(bPlusC) + sT(bMinusC)) * sa));
    out[4] = half(cT(aPlusC) + cT(aMinusC));
    out[5] = half(cT(bPlusC) - cT(bMinusC) + high((cT(bPlusC) + cT(bMinusC)) * sa));
    out[6] = -half(sT(aPlusB) - sT(aMinusB));
    out[7] = static_cast<std::int32_t>(-sa);
    out[8] = half(cT(aMinusB) + cT(aPlusB));
}

void BuildViewMatrix(Angle a, Angle b, Angle c) {
    ViewRotationMatrix(a, b, c, ShapeObjectMatrix);
    for (int i = 0; i < 9; ++i) ViewFixedMatrix.m[i] = ShapeObjectMatrix[i] >> 9;
}

Angle ViewAngles[3] = {0, 0, 0};

void SetViewAngles(Angle pitch, Angle heading, Angle roll) {
    ViewAngles[0] = pitch;
    ViewAngles[1] = heading;
    ViewAngles[2] = roll;
    ViewRotationMatrix(pitch, heading, roll, ShapeViewMatrix);
    for (int i = 0; i < 9; ++i) ViewFixedMatrix.m[i] = ShapeViewMatrix[i] >> 9;
}
