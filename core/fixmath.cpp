// Integer maths: binary angles, 1.15 matrices, movement, integer distances and
// the shared random generator. Products that the game forms in 32 bits are
// formed here in unsigned 32-bit arithmetic and narrowed explicitly, so they
// wrap exactly as the game's did without relying on signed overflow.
#include "core/fixmath.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <utility>

#include "core/memory.h"
#include "core/vecmath.h"

// Filled during static initialisation by fillArcTanTable. Entry q is atan(q/512) in binary angle
// units, where 0x8000 is half a turn, so entry 512 is 0x2000, an eighth of a turn; octant reads
// entries 0 to 512 only.
std::uint16_t ArcTanTable[ARCTAN_TABLE_SIZE];
// Starts as the identity; SetCurrentMatrix overwrites all nine entries, and both
// TransformByCurrentMatrix calls read it.
FixedMatrix CurrentMatrix = {{FIXED_ONE, 0, 0, 0, FIXED_ONE, 0, 0, 0, FIXED_ONE}};
// Written together by SetRotation2D and read by Rotate2D.
std::int16_t Rotation2DSine = 0;
std::int16_t Rotation2DCosine = FIXED_ONE;
// Bounds of position.y in MoveAlongAngles; MoveAlongAnglesFine applies them multiplied by 256.
std::int32_t WorldHeightMin = -16384;
std::int32_t WorldHeightMax = 0;
// Written through SetEyePosition, which sets the full values and their whole parts together.
EyePoint EyePosition = {0, 0, 0, 0, 0, 0};
// Advanced only by NextRandom, which replaces a zero state with DefaultRandomSeed.
std::uint32_t RandomState = DefaultRandomSeed;

namespace {

// Wrapping 32-bit arithmetic.
std::int32_t mul32(std::int32_t a, std::int32_t b) {
    // The product is taken modulo 2^32 and the cast back is modular, so mul32(0x10000, 0x10000) is
    // 0 rather than undefined behaviour.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}
std::int32_t add32(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
std::int32_t sub32(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
std::int32_t neg32(std::int32_t a) { return sub32(0, a); }

// Magnitude of a 32-bit value without the overflow of -INT32_MIN.
std::uint32_t magnitude(std::int32_t n) {
    // The negation is done in unsigned arithmetic, so INT32_MIN gives 0x80000000.
    return n < 0 ? 0u - static_cast<std::uint32_t>(n) : static_cast<std::uint32_t>(n);
}

// Angle sums and differences wrap round the turn; for example, negAngle(0x4000) is 0xC000.
Angle negAngle(Angle a) { return static_cast<Angle>(0u - a); }
Angle addAngle(Angle a, Angle b) { return static_cast<Angle>(a + b); }
Angle subAngle(Angle a, Angle b) { return static_cast<Angle>(a - b); }

// True for the int16_t range, -0x8000 to 0x7FFF.
bool fits16(std::int32_t v) { return v >= -0x8000 && v <= 0x7FFF; }

std::int32_t saturate32(std::uint64_t v) {
    return v > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())
               ? std::numeric_limits<std::int32_t>::max()
               : static_cast<std::int32_t>(v);
}

void fillArcTanTable() {
    for (int q = 0; q < ARCTAN_TABLE_SIZE; ++q) {
        // Computes atan(q/512) in radians, scaled so that pi becomes 32768, and rounds to the
        // nearest integer.
        const double angle = std::atan(q / 512.0) * 32768.0 / std::numbers::pi;
        ArcTanTable[q] = static_cast<std::uint16_t>(std::lround(angle));
    }
}

// The table is ready before main, and before any code could call BinaryAtan2.
[[maybe_unused]] const bool arcTanTableReady = (fillArcTanTable(), true);

// Angle of (u, v), both positive, within the first quadrant, from the
// arctangent of the smaller over the larger. The quotient is formed in 64
// bits, so it is exact for any 32-bit input and never passes entry 512.
std::uint32_t octant(std::uint32_t u, std::uint32_t v) {
    // When u > v the angle lies past an eighth of a turn, so it is a quarter turn less the angle
    // of v/u; with u = 2 and v = 1 that is 0x4000 - ArcTanTable[256]. When u equals v the other
    // branch is taken and reads entry 512.
    if (u > v) {
        return 0x4000u - ArcTanTable[(static_cast<std::uint64_t>(v) * 512u) / u];
    }
    return ArcTanTable[(static_cast<std::uint64_t>(u) * 512u) / v];
}

// (p, q) = ((p cs - q sn) >> 15, (p sn + q cs) >> 15) in 32-bit arithmetic.
void rotatePair(std::int32_t& p, std::int32_t& q, std::int32_t sn, std::int32_t cs) {
    const std::int32_t np = sub32(mul32(p, cs), mul32(q, sn)) >> 15;
    const std::int32_t nq = add32(mul32(p, sn), mul32(q, cs)) >> 15;
    p = np;
    q = nq;
}

// Shared by MoveAlongAngles and MoveAlongAnglesShort: the three 16-bit steps.
void stepsAlongAngles(Angle pitch, Angle heading, std::int16_t distance, std::int16_t steps[3]) {
    // With the negated angles, across = sin h cos p, down = sin p and along = cos p cos h. Each is
    // cut to 16 bits and then scaled by distance >> 15, so heading 0 moves along +z, heading
    // 0x4000 moves along +x, and a positive pitch raises y.
    const std::int32_t sp = sineOf(negAngle(pitch));
    const std::int32_t cp = cosineOf(negAngle(pitch));
    const std::int32_t sh = sineOf(negAngle(heading));
    const std::int32_t ch = cosineOf(negAngle(heading));
    const std::int32_t d = distance;
    const auto across = static_cast<std::int16_t>(-static_cast<std::int16_t>((sh * cp) >> 15));
    const auto down = static_cast<std::int16_t>(-sp);
    const auto along = static_cast<std::int16_t>((cp * ch) >> 15);
    steps[0] = static_cast<std::int16_t>((d * across) >> 15);
    steps[1] = static_cast<std::int16_t>((d * down) >> 15);
    steps[2] = static_cast<std::int16_t>((d * along) >> 15);
}

}  // namespace

// Gives the angle of the point (c, s): 0 along positive c, 0x4000 along positive s, 0x8000 along
// negative c and 0xC000 along negative s. Points on an axis are answered at once, and both zero
// gives 0. Otherwise the first-quadrant angle of the magnitudes is reflected into the right
// quadrant: s = c = -1 gives 0x2000 - 0x8000, which wraps to 0xA000.
Angle BinaryAtan2(std::int32_t s, std::int32_t c) {
    if (s == 0) {
        return c < 0 ? 0x8000 : 0;
    }
    if (c == 0) {
        return s < 0 ? 0xC000 : 0x4000;
    }
    const std::uint32_t us = magnitude(s);
    const std::uint32_t uc = magnitude(c);
    std::uint32_t result;
    if (s > 0) {
        result = c > 0 ? octant(us, uc) : 0x8000u - octant(us, uc);
    } else {
        result = c > 0 ? 0u - octant(us, uc) : octant(us, uc) - 0x8000u;
    }
    return static_cast<Angle>(result);
}

Angle BinaryAtan2Alt(std::int32_t s, std::int32_t c) { return BinaryAtan2(s, c); }

Angle BinaryAtan2Scaled(std::int32_t s, std::int32_t c) {
    // Both values are halved together, roughly keeping their ratio, until each fits 16 bits: s =
    // 0x20000, c = 0x10000 takes three halvings to reach 0x4000 and 0x2000. An arithmetic shift
    // leaves -1 at -1, which already fits.
    while (!fits16(s) || !fits16(c)) {
        s >>= 1;
        c >>= 1;
    }
    return BinaryAtan2(s, c);
}

namespace {

// Pitch of a difference: halved until every axis fits 16 bits, then the
// height against the horizontal length.
Angle pitchOfDifference(std::int32_t dx, std::int32_t dy, std::int32_t dz) {
    // Halving all three axes first keeps each square at or below 2^30, so the 32-bit sum of two
    // squares in IntLength2D cannot wrap. That length can still reach 46341, which
    // BinaryAtan2Scaled halves again.
    while (!fits16(dx) || !fits16(dy) || !fits16(dz)) {
        dx >>= 1;
        dy >>= 1;
        dz >>= 1;
    }
    return BinaryAtan2Scaled(dy, IntLength2D(dz, dx));
}

}  // namespace

// out[0] is the pitch, the height against the horizontal distance; out[1] is the heading, 0 along
// +z and 0x4000 along +x. The differences wrap in 32 bits.
void GetDirectionAngles(Angle out[2], const IntVector& to, const IntVector& from) {
    const std::int32_t dx = sub32(to.x, from.x);
    const std::int32_t dz = sub32(to.z, from.z);
    out[0] = pitchOfDifference(dx, sub32(to.y, from.y), dz);
    out[1] = BinaryAtan2Scaled(dx, dz);
}

// Differences of 16-bit coordinates fit in 17 bits and BinaryAtan2 handles them exactly, so the
// heading is taken without scaling; the pitch still goes through pitchOfDifference.
void GetDirectionAnglesShort(Angle out[2], const ShortVector& to, const ShortVector& from) {
    const std::int32_t dx = to.x - from.x;
    const std::int32_t dz = to.z - from.z;
    out[0] = pitchOfDifference(dx, to.y - from.y, dz);
    out[1] = BinaryAtan2(dx, dz);
}

void SetRotation2D(Angle a) {
    Rotation2DSine = static_cast<std::int16_t>(sineOf(a));
    Rotation2DCosine = static_cast<std::int16_t>(cosineOf(a));
}

void Rotate2D(std::int16_t out[2], std::int16_t x, std::int16_t y) {
    std::int32_t p = x;
    std::int32_t q = y;
    rotatePair(p, q, Rotation2DSine, Rotation2DCosine);
    out[0] = static_cast<std::int16_t>(p);
    out[1] = static_cast<std::int16_t>(q);
}

void SetIdentityMatrix(FixedMatrix& m) {
    m = FixedMatrix{{FIXED_ONE, 0, 0, 0, FIXED_ONE, 0, 0, 0, FIXED_ONE}};
}

// In each row, the second and third entries turn as a pair and the first entry is left as it is.
void RotateMatrixX(FixedMatrix& m, Angle a) {
    const std::int32_t sn = sineOf(a), cs = cosineOf(a);
    for (int r = 0; r < 3; ++r) {
        rotatePair(m.m[3 * r + 1], m.m[3 * r + 2], sn, cs);
    }
}

// Works like RotateMatrixX but pairs each row's first and third entries: the first takes the cs
// term less sn times the third.
void RotateMatrixY(FixedMatrix& m, Angle a) {
    const std::int32_t sn = sineOf(a), cs = cosineOf(a);
    for (int r = 0; r < 3; ++r) {
        rotatePair(m.m[3 * r], m.m[3 * r + 2], sn, cs);
    }
}

// Works like RotateMatrixX with each row's first and second entries.
void RotateMatrixZ(FixedMatrix& m, Angle a) {
    const std::int32_t sn = sineOf(a), cs = cosineOf(a);
    for (int r = 0; r < 3; ++r) {
        rotatePair(m.m[3 * r], m.m[3 * r + 1], sn, cs);
    }
}

// Takes the heading from the third entries of the first and last rows.
Angle GetMatrixHeading(const FixedMatrix& m) { return BinaryAtan2(m.m[2], m.m[8]); }

Angle GetMatrixPitch(const FixedMatrix& m) {
    const std::uint32_t m2 = static_cast<std::uint32_t>(m.m[2]);
    const std::uint32_t m8 = static_cast<std::uint32_t>(m.m[8]);
    // A negative entry cast to unsigned still squares to its true square modulo 2^32. Entries of
    // at most 2^15 in magnitude keep the sum within 2^31.
    const std::uint32_t root = IntSqrt(m2 * m2 + m8 * m8);
    return negAngle(BinaryAtan2(neg32(m.m[5]), static_cast<std::int32_t>(root)));
}

Angle GetMatrixRoll(const FixedMatrix& m) {
    // The wrapping product difference (m8 m0 - m6 m2) >> 15 is the second argument against which
    // m[3] gives the roll.
    const std::int32_t c = sub32(mul32(m.m[8], m.m[0]), mul32(m.m[6], m.m[2])) >> 15;
    return negAngle(BinaryAtan2(m.m[3], c));
}

// Builds the matrix from product-to-sum halves: P = sin b cos c, Q = cos b sin c, R = sin b sin c,
// U = cos b cos c, Vc = cos a sin c, Wc = cos a cos c, Vb = cos a sin b and Wb = cos a cos b. Each
// is halved by >> 1 and so loses a low bit. Bit 0 of flags picks the first sign set, and bit 1
// then transposes by swapping the three off-diagonal pairs. With all angles zero only the diagonal
// U, Wc, Wb is non-zero, under any flags.
void SetCurrentMatrix(unsigned flags, Angle a, Angle b, Angle c) {
    const std::int32_t sBpC = sineOf(addAngle(b, c)), sBmC = sineOf(subAngle(b, c));
    const std::int32_t cBpC = cosineOf(addAngle(b, c)), cBmC = cosineOf(subAngle(b, c));
    const std::int32_t P = (sBpC + sBmC) >> 1;
    const std::int32_t Q = (sBpC - sBmC) >> 1;
    const std::int32_t R = (cBmC - cBpC) >> 1;
    const std::int32_t U = (cBmC + cBpC) >> 1;
    const std::int32_t Vc = (sineOf(addAngle(a, c)) - sineOf(subAngle(a, c))) >> 1;
    const std::int32_t Wc = (cosineOf(subAngle(a, c)) + cosineOf(addAngle(a, c))) >> 1;
    const std::int32_t Vb = (sineOf(addAngle(a, b)) - sineOf(subAngle(a, b))) >> 1;
    const std::int32_t Wb = (cosineOf(subAngle(a, b)) + cosineOf(addAngle(a, b))) >> 1;
    const std::int32_t sa = sineOf(a);
    std::int32_t* m = CurrentMatrix.m;
    if (flags & 1u) {
        m[0] = U + ((sa * R) >> 15);
        m[1] = -Vc;
        m[2] = ((sa * Q) >> 15) - P;
        m[3] = Q - ((sa * P) >> 15);
        m[4] = Wc;
        m[5] = -(((sa * U) >> 15) + R);
        m[6] = Vb;
        m[7] = sa;
        m[8] = Wb;
    } else {
        m[0] = U - ((sa * R) >> 15);
        m[1] = Vc;
        m[2] = ((sa * Q) >> 15) + P;
        m[3] = -Q - ((sa * P) >> 15);
        m[4] = Wc;
        m[5] = ((sa * U) >> 15) - R;
        m[6] = -Vb;
        m[7] = -sa;
        m[8] = Wb;
    }
    if (flags & 2u) {
        std::swap(m[1], m[3]);
        std::swap(m[2], m[6]);
        std::swap(m[5], m[7]);
    }
}

// Multiplies the row vector by the matrix (for x, the sum is x m0 + y m3 + z m6) and doubles the
// result instead of shifting it right. With 1.15 entries, each output is therefore the rotated
// coordinate times 65536, and every product and sum wraps in 32 bits.
void TransformByCurrentMatrix(IntVector& out, std::int32_t x, std::int32_t y, std::int32_t z) {
    const std::int32_t* m = CurrentMatrix.m;
    out.x = mul32(2, add32(add32(mul32(x, m[0]), mul32(y, m[3])), mul32(z, m[6])));
    out.y = mul32(2, add32(add32(mul32(x, m[1]), mul32(y, m[4])), mul32(z, m[7])));
    out.z = mul32(2, add32(add32(mul32(x, m[2]), mul32(y, m[5])), mul32(z, m[8])));
}

// Forms the same sums and shifts them right by 15, so the outputs stay in input units. The 64-bit
// products cannot overflow, and the final narrowing keeps the low 32 bits.
void TransformByCurrentMatrix64(IntVector& out, std::int32_t x, std::int32_t y, std::int32_t z) {
    const std::int32_t* m = CurrentMatrix.m;
    // Sums in unsigned 64-bit wrap instead of overflowing for any matrix.
    const auto row = [&](std::int32_t e0, std::int32_t e1, std::int32_t e2) {
        const std::uint64_t sum = static_cast<std::uint64_t>(static_cast<std::int64_t>(x) * e0) +
                                  static_cast<std::uint64_t>(static_cast<std::int64_t>(y) * e1) +
                                  static_cast<std::uint64_t>(static_cast<std::int64_t>(z) * e2);
        return static_cast<std::int32_t>(static_cast<std::int64_t>(sum) >> 15);
    };
    out.x = row(m[0], m[3], m[6]);
    out.y = row(m[1], m[4], m[7]);
    out.z = row(m[2], m[5], m[8]);
}

// Filled by BuildRotationMatrix with 1.24 entries, the scale of SineTable32; AddRotatedOffset
// rebuilds it on every call.
std::int32_t RotationScratch[9] = {};

namespace {

// 1.24 sine and cosine from the 32-bit table.
std::int64_t sinT(std::uint16_t a) { return SineTable32[a >> 3]; }
std::int64_t cosT(std::uint16_t a) { return SineTable32[(a >> 3) + SINE_QUARTER_TURN]; }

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
    // sum and diff wrap round the 16-bit turn before the table index is taken.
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

// Adds offset times the rotation. Each of the nine terms is shifted by 24 and truncated on its own
// before the wrapping sums, and RotationScratch is left holding this rotation.
void AddRotatedOffset(IntVector& position, Angle a, Angle b, Angle c, const ShortVector& offset) {
    BuildRotationMatrix(a, b, c);
    const std::int32_t* r = RotationScratch;
    const auto term = [](std::int16_t o, std::int32_t e) {
        return static_cast<std::int32_t>((static_cast<std::int64_t>(o) * e) >> 24);
    };
    position.x = add32(position.x, add32(add32(term(offset.x, r[0]), term(offset.y, r[3])), term(offset.z, r[6])));
    position.y = add32(position.y, add32(add32(term(offset.x, r[1]), term(offset.y, r[4])), term(offset.z, r[7])));
    position.z = add32(position.z, add32(add32(term(offset.x, r[2]), term(offset.y, r[5])), term(offset.z, r[8])));
}

void MoveAlongAngles(IntVector& position, const Angle angles[2], std::int16_t distance) {
    std::int16_t steps[3];
    stepsAlongAngles(angles[0], angles[1], distance, steps);
    position.x = add32(position.x, steps[0]);
    position.y = add32(position.y, steps[1]);
    position.z = add32(position.z, steps[2]);
    // y is clamped after the move, first against WorldHeightMin and then against WorldHeightMax,
    // so the maximum wins if the bounds cross.
    if (position.y < WorldHeightMin) {
        position.y = WorldHeightMin;
    }
    if (position.y > WorldHeightMax) {
        position.y = WorldHeightMax;
    }
}

void MoveAlongAnglesFine(IntVector& position, const Angle angles[2], std::int32_t distance) {
    const Angle p = angles[0], h = angles[1];
    const std::int64_t d = distance;
    // Uses product-to-sum forms: across = 2 cos p sin h, down = 2 sin p and along = 2 cos p cos h.
    // The doubling and the >> 16 together act as >> 15, and the 64-bit products accept the full
    // 32-bit distance.
    const std::int64_t across = sineOf(addAngle(p, h)) - sineOf(subAngle(p, h));
    const std::int64_t down = 2 * sineOf(p);
    const std::int64_t along = cosineOf(addAngle(p, h)) + cosineOf(subAngle(p, h));
    position.x = add32(position.x, static_cast<std::int32_t>((d * across) >> 16));
    position.y = add32(position.y, static_cast<std::int32_t>((d * down) >> 16));
    position.z = add32(position.z, static_cast<std::int32_t>((d * along) >> 16));
    // The clamp bounds are the world heights times 256, the finer position scale this mover uses.
    const std::int64_t low = static_cast<std::int64_t>(WorldHeightMin) * 256;
    const std::int64_t high = static_cast<std::int64_t>(WorldHeightMax) * 256;
    if (position.y < low) {
        position.y = static_cast<std::int32_t>(low);
    }
    if (position.y > high) {
        position.y = static_cast<std::int32_t>(high);
    }
}

// This mover has no height clamp, and each axis wraps in 16 bits.
void MoveAlongAnglesShort(ShortVector& position, Angle pitch, Angle heading, std::int16_t distance) {
    std::int16_t steps[3];
    stepsAlongAngles(pitch, heading, distance, steps);
    position.x = static_cast<std::int16_t>(position.x + steps[0]);
    position.y = static_cast<std::int16_t>(position.y + steps[1]);
    position.z = static_cast<std::int16_t>(position.z + steps[2]);
}

void SetEyeFromTarget(std::int32_t x, std::int32_t y, std::int32_t z, Angle pitch, Angle heading,
                      std::int32_t distance) {
    // The 1.15 sine and cosine products are left unshifted, so each offset comes out as distance
    // times 65536 times its direction factor. That is the scale at which SetEyePosition's whole
    // parts (>> 16) count distance units.
    const std::int32_t twice = mul32(2, distance);
    const std::int32_t k = mul32(cosineOf(negAngle(pitch)), twice) >> 15;
    SetEyePosition(sub32(x, mul32(sineOf(negAngle(heading)), k)), sub32(y, mul32(sineOf(negAngle(pitch)), twice)),
                   sub32(z, mul32(cosineOf(negAngle(heading)), k)));
}

void SetEyePosition(std::int32_t x, std::int32_t y, std::int32_t z) {
    EyePosition.x = x;
    EyePosition.y = y;
    EyePosition.z = z;
    // The whole parts are the top 16 bits, taken by arithmetic shift, so -1 gives -1.
    EyePosition.wholeX = static_cast<std::int16_t>(x >> 16);
    EyePosition.wholeY = static_cast<std::int16_t>(y >> 16);
    EyePosition.wholeZ = static_cast<std::int16_t>(z >> 16);
}

void SetEyePositionWorld(std::int32_t x, std::int32_t y, std::int32_t z) {
    // Converts to the engine scale by shifting left 8 in unsigned arithmetic, so large values wrap
    // instead of overflowing; world 0x100 becomes 0x10000, whole part 1.
    const auto engine = [](std::int32_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) << 8); };
    SetEyePosition(engine(x), engine(y), engine(z));
}

// Works bit by bit down from the largest power of four and returns the floor of the root:
// IntSqrt(10) is 3 and IntSqrt(0xFFFFFFFF) is 65535.
std::uint32_t IntSqrt(std::uint32_t n) {
    std::uint32_t bit = 0x40000000u;
    std::uint32_t root = 0;
    while (bit != 0) {
        const std::uint32_t t = root + bit;
        root >>= 1;
        if (t <= n) {
            n -= t;
            root |= bit;
        }
        bit >>= 2;
    }
    return root;
}

std::uint16_t IntLength2D(std::int32_t a, std::int32_t b) {
    const std::uint32_t ua = static_cast<std::uint32_t>(a), ub = static_cast<std::uint32_t>(b);
    // The squares and their sum wrap in 32 bits, so the length is right only while a² + b² stays
    // below 2^32. The sign of an input does not matter, and the root always fits 16 bits; (3, 4)
    // gives 5.
    return static_cast<std::uint16_t>(IntSqrt(ua * ua + ub * ub));
}

std::uint16_t IntLength3D(std::int32_t a, std::int32_t b, std::int32_t c) {
    const std::uint32_t ua = static_cast<std::uint32_t>(a), ub = static_cast<std::uint32_t>(b),
                        uc = static_cast<std::uint32_t>(c);
    // Three 16-bit inputs sum to at most 3 × 2^30, so VectorLength3DShort never wraps; larger
    // inputs can.
    return static_cast<std::uint16_t>(IntSqrt(ua * ua + ub * ub + uc * uc));
}

std::uint16_t VectorLength3DShort(std::int16_t a, std::int16_t b, std::int16_t c) {
    return IntLength3D(a, b, c);
}

// After the two swaps, big holds the largest magnitude. The estimate is 15/16 of it plus 3/8 of
// the other two, formed in 64 bits and capped at INT32_MAX: (100, 100, 100) gives 93 + 75 = 168,
// against a true length of 173.
std::int32_t ApproxDistance3D(std::int32_t a, std::int32_t b, std::int32_t c) {
    std::uint64_t big = magnitude(a), other1 = magnitude(b), other2 = magnitude(c);
    if (other1 > big) {
        std::swap(big, other1);
    }
    if (other2 > big) {
        std::swap(big, other2);
    }
    return saturate32(big * 15 / 16 + (other1 + other2) * 3 / 8);
}

std::int32_t ApproxDistance3DShort(std::int16_t a, std::int16_t b, std::int16_t c) {
    return ApproxDistance3D(a, b, c);
}

std::int32_t ApproxDistance2D(std::int32_t a, std::int32_t b) {
    std::uint64_t big = magnitude(a), small = magnitude(b);
    if (small > big) {
        std::swap(big, small);
    }
    // k is 1.5 times the smaller value, so the estimate is about 0.961 of the larger plus 0.398 of
    // the smaller: (100, 0) gives 100 - 3 = 97 and (100, 100) gives 100 + 37 + 2 - 3 = 136. big >>
    // 5 plus big >> 7 never exceeds big, so the unsigned result cannot drop below zero.
    const std::uint64_t k = small + (small >> 1);
    return saturate32(big + (k >> 2) + (k >> 6) - (big >> 5) - (big >> 7));
}

// INT32_MIN has no positive counterpart: its magnitude cast back gives INT32_MIN.
std::int32_t IntAbs(std::int32_t n) { return static_cast<std::int32_t>(magnitude(n)); }

// A zero divisor and a quotient outside int32 both return 0. Division truncates toward zero, so
// FixMulDiv(7, 3, 2) is 10 and FixMulDiv(-7, 3, 2) is -10.
std::int32_t FixMulDiv(std::int32_t a, std::int32_t b, std::int32_t c) {
    if (c == 0) {
        return 0;
    }
    // |a b| <= 2^62, so the product and the quotient stay within 64 bits.
    const std::int64_t quotient = static_cast<std::int64_t>(a) * b / c;
    if (quotient < std::numeric_limits<std::int32_t>::min() ||
        quotient > std::numeric_limits<std::int32_t>::max()) {
        return 0;
    }
    return static_cast<std::int32_t>(quotient);
}

void ZeroIntVector(IntVector& v) { v = IntVector{0, 0, 0}; }

void SetIntVector(IntVector& v, std::int32_t x, std::int32_t y, std::int32_t z) { v = IntVector{x, y, z}; }

void SetIntVectorFromShorts(IntVector& v, std::int16_t x, std::int16_t y, std::int16_t z) {
    v = IntVector{x, y, z};
}

void CopyIntVector(IntVector& to, const IntVector& from) { to = from; }

// Each component sum wraps in 32 bits.
void AddIntVector(IntVector& v, const IntVector& w) {
    v.x = add32(v.x, w.x);
    v.y = add32(v.y, w.y);
    v.z = add32(v.z, w.z);
}

void ScaleIntVector(IntVector& v, float f) {
    // Each product is formed in double from the float factor before truncToInt32 narrows it.
    const double k = f;
    v.x = truncToInt32(v.x * k);
    v.y = truncToInt32(v.y * k);
    v.z = truncToInt32(v.z * k);
}

// The state holds two 16-bit halves added with carry: the new high half is hi + lo, the new low
// half is lo + newHi + carry, and the new high half is returned. State 0x00010001 becomes
// 0x00020003 and yields 2.
std::uint16_t NextRandom() {
    const std::uint32_t lo = RandomState & 0xFFFFu;
    const std::uint32_t hi = RandomState >> 16;
    const std::uint32_t sum = hi + lo;
    const std::uint32_t newHi = sum & 0xFFFFu;
    const std::uint32_t carry = sum >> 16;
    const std::uint32_t newLo = (lo + newHi + carry) & 0xFFFFu;
    RandomState = (newHi << 16) | newLo;
    // A zero state would repeat for ever, since both halves stay zero, so it is replaced by
    // DefaultRandomSeed. After SetRandomSeed(0), the next call therefore returns 0 and reseeds.
    if (RandomState == 0) {
        RandomState = DefaultRandomSeed;
    }
    return static_cast<std::uint16_t>(newHi);
}

void ResetRandomSeed() { RandomState = DefaultRandomSeed; }

void SetRandomSeed(std::uint32_t seed) { RandomState = seed; }
