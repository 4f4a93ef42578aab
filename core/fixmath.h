// Integer maths for the 3D engine, sensors, cockpit and world simulation:
// 16-bit binary angles, the sine and arctangent tables, 1.15 fixed-point
// matrices and the process-wide current matrix, directions, movement, integer
// roots and distances, and the shared pseudo-random generator that every
// subsystem draws from. All state is process-wide and used from the game thread.
#pragma once

#include <cstdint>

#include "core/memory.h"

// Binary angle: 0x10000 is a full turn, 0x4000 a right angle. Arithmetic on
// angles wraps modulo 0x10000; a signed 16-bit view is used where negated.
using Angle = std::uint16_t;

// Nine 1.15 elements, row-major (m0 m1 m2 / m3 m4 m5 / m6 m7 m8); 0x7FFF is 1.0.
struct FixedMatrix {
    std::int32_t m[9];
};

// In world positions y is vertical and points down.
struct IntVector {
    std::int32_t x, y, z;
};

// A position or offset of three signed 16-bit components.
struct ShortVector {
    std::int16_t x, y, z;
};

// The 3D view's eye point in 16.16 and its whole parts.
struct EyePoint {
    std::int32_t x, y, z;
    std::int16_t wholeX, wholeY, wholeZ;
};

constexpr int SINE_QUARTER_TURN = 2048;  // entries from a sine to its cosine
constexpr int ARCTAN_TABLE_SIZE = 513;
constexpr std::int32_t FIXED_ONE = 0x7FFF;  // 1.0 in 1.15

// The sine tables (SineTable16, SineTable32) live with the memory services,
// which fill them at start-up (BuildSineTables); everything here reads the
// 16-bit table at index angle >> 3.

// round(atan(q / 512) 32768 / pi) for q = 0..512, as binary angles. Filled
// during static initialisation, so it is ready before any caller; read-only.
extern std::uint16_t ArcTanTable[ARCTAN_TABLE_SIZE];

// 1.15 sine and cosine of an angle from the 16-bit table.
inline std::int32_t sineOf(Angle a) { return SineTable16[a >> 3]; }
inline std::int32_t cosineOf(Angle a) { return SineTable16[(a >> 3) + SINE_QUARTER_TURN]; }

// The process-wide current matrix of SetCurrentMatrix / TransformByCurrentMatrix.
extern FixedMatrix CurrentMatrix;
// The 2D rotation of SetRotation2D / Rotate2D: 1.15 sine and cosine.
extern std::int16_t Rotation2DSine;
extern std::int16_t Rotation2DCosine;
// Vertical limits of MoveAlongAngles (and, times 256, MoveAlongAnglesFine);
// set by level set-up.
extern std::int32_t WorldHeightMin;
extern std::int32_t WorldHeightMax;
// The 3D view's eye point, written by SetEyeFromTarget and the camera code.
extern EyePoint EyePosition;

// Angles and directions.
// Angle of the direction whose sine component is s and cosine component c:
// 0 for (0, +c), 0x4000 for (+s, 0), 0x8000 for (0, -c), 0xC000 for (-s, 0).
Angle BinaryAtan2(std::int32_t s, std::int32_t c);
// The same function under the name the shape interpreters call.
Angle BinaryAtan2Alt(std::int32_t s, std::int32_t c);
// Halves both arguments together until both fit 16 signed bits, then BinaryAtan2.
Angle BinaryAtan2Scaled(std::int32_t s, std::int32_t c);
// out[0] = pitch and out[1] = heading of the direction from `from` to `to`.
void GetDirectionAngles(Angle out[2], const IntVector& to, const IntVector& from);
void GetDirectionAnglesShort(Angle out[2], const ShortVector& to, const ShortVector& from);
// Sets the 2D rotation; Rotate2D turns a 16-bit point by it into out[0], out[1].
void SetRotation2D(Angle a);
void Rotate2D(std::int16_t out[2], std::int16_t x, std::int16_t y);

// Matrices.
void SetIdentityMatrix(FixedMatrix& m);
// Multiply on the right by a rotation about the named axis.
void RotateMatrixX(FixedMatrix& m, Angle a);
void RotateMatrixY(FixedMatrix& m, Angle a);
void RotateMatrixZ(FixedMatrix& m, Angle a);
Angle GetMatrixHeading(const FixedMatrix& m);
Angle GetMatrixPitch(const FixedMatrix& m);
Angle GetMatrixRoll(const FixedMatrix& m);
// Builds CurrentMatrix from three angles. Flag bit 0 set: Rz(c) Rx(a) Ry(-b);
// clear: Rz(-c) Rx(-a) Ry(b). Flag bit 1 then transposes the result.
void SetCurrentMatrix(unsigned flags, Angle a, Angle b, Angle c);
// out = 2 (transpose(CurrentMatrix) (x, y, z)) in wrapping 32-bit arithmetic:
// 1.15 elements give 16.16 results.
void TransformByCurrentMatrix(IntVector& out, std::int32_t x, std::int32_t y, std::int32_t z);
// The same sums of 64-bit products, shifted right by 15 and cut to 32 bits.
void TransformByCurrentMatrix64(IntVector& out, std::int32_t x, std::int32_t y, std::int32_t z);
// The rotation scratch matrix R, nine 1.24 elements row-major, written by
// BuildRotationMatrix; the 3D engine's object transforms read it too.
extern std::int32_t RotationScratch[9];
// R from three binary angles in the caller's order, read from the 32-bit sine
// table at the angles' sums and differences (one multiplication per element).
void BuildRotationMatrix(std::uint16_t a, std::uint16_t b, std::uint16_t c);
// Turns the 16-bit offset by the 3D engine's object matrix of the three angles
// and adds it to the position.
void AddRotatedOffset(IntVector& position, Angle a, Angle b, Angle c, const ShortVector& offset);

// Movement. angles[0] is the pitch and angles[1] the heading, as in an object
// header. MoveAlongAngles keeps y within [WorldHeightMin, WorldHeightMax].
void MoveAlongAngles(IntVector& position, const Angle angles[2], std::int16_t distance);
// Positions in 1/256 units, 32-bit distance; y kept within the limits x 256.
void MoveAlongAnglesFine(IntVector& position, const Angle angles[2], std::int32_t distance);
void MoveAlongAnglesShort(ShortVector& position, Angle pitch, Angle heading, std::int16_t distance);
// Sets EyePosition to a 16.16 point (the whole parts follow).
void SetEyePosition(std::int32_t x, std::int32_t y, std::int32_t z);
// Sets EyePosition to a point in world units (x 256, wrapping in 32 bits).
void SetEyePositionWorld(std::int32_t x, std::int32_t y, std::int32_t z);
// Places EyePosition `distance` back from the 16.16 target along pitch and heading.
void SetEyeFromTarget(std::int32_t x, std::int32_t y, std::int32_t z, Angle pitch, Angle heading,
                      std::int32_t distance);

// Distances and roots.
std::uint32_t IntSqrt(std::uint32_t n);  // floor(sqrt(n))
// Integer square root of the 32-bit sum of squares. The length is returned
// unsigned so that a long vector never reads as negative.
std::uint16_t IntLength2D(std::int32_t a, std::int32_t b);
std::uint16_t IntLength3D(std::int32_t a, std::int32_t b, std::int32_t c);
std::uint16_t VectorLength3DShort(std::int16_t a, std::int16_t b, std::int16_t c);
// Largest magnitude x 15/16 plus the sum of the other two x 3/8 (exact
// integer arithmetic; results beyond 32 bits saturate).
std::int32_t ApproxDistance3D(std::int32_t a, std::int32_t b, std::int32_t c);
std::int32_t ApproxDistance3DShort(std::int16_t a, std::int16_t b, std::int16_t c);
// M + k/4 + k/64 - M/32 - M/128 with M the larger magnitude, k = 1.5 x the smaller.
std::int32_t ApproxDistance2D(std::int32_t a, std::int32_t b);
// Absolute value; INT32_MIN stays INT32_MIN (the 32-bit negation wraps).
std::int32_t IntAbs(std::int32_t n);
// a b / c with a 64-bit product, truncated toward zero; 0 when c is 0 or the
// quotient does not fit 32 bits.
std::int32_t FixMulDiv(std::int32_t a, std::int32_t b, std::int32_t c);

// Integer vectors.
void ZeroIntVector(IntVector& v);
void SetIntVector(IntVector& v, std::int32_t x, std::int32_t y, std::int32_t z);
void SetIntVectorFromShorts(IntVector& v, std::int16_t x, std::int16_t y, std::int16_t z);
void CopyIntVector(IntVector& to, const IntVector& from);
void AddIntVector(IntVector& v, const IntVector& w);  // v += w (wrapping)
// Each component = trunc(component x f).
void ScaleIntVector(IntVector& v, float f);

// The shared random generator: a 32-bit state of a low and a high 16-bit half.
// DefaultRandomSeed also starts the scramblers of the pilot log and the
// high-score file, so changing it changes those files.
constexpr std::uint32_t DefaultRandomSeed = 0x5A17C3E9u;
extern std::uint32_t RandomState;  // low half in bits 0-15
// hi' = hi + lo, lo' = lo + hi' + carry (mod 2^16 each); returns hi'. A state
// that becomes 0 falls back to DefaultRandomSeed (that call returns 0).
std::uint16_t NextRandom();
void ResetRandomSeed();
void SetRandomSeed(std::uint32_t seed);
