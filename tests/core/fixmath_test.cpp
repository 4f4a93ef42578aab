// Binary angles, 1.15 matrices, movement, integer distances and the shared
// random generator.
#include "core/fixmath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include "core/memory.h"

namespace {

constexpr double kPi = std::numbers::pi;

// Signed distance between two binary angles, in binary-angle units.
int angleError(Angle actual, double expectedTurns) {
    // Scales the expected turns to 65536 units per turn, then folds the difference into a half
    // turn either side, so an actual 0xFFF0 against 0 turns gives -16 rather than 65520, and
    // wrap-around never reads as a large error.
    const double expected = expectedTurns * 65536.0;
    double d = std::fmod(actual - expected, 65536.0);
    if (d > 32768.0) d -= 65536.0;
    if (d < -32768.0) d += 65536.0;
    return static_cast<int>(std::lround(d));
}

// The arctangent table works in 1/512 steps of the tangent: near 0 one step
// is 32768 / (512 pi) = 20.4 angle units, the most an angle read back can be off.
constexpr int kAtanStep = 21;

// Both conversions use 65536 angle units per full turn, so 0x4000 is a quarter turn or pi/2
// radians.
double turnsOf(double radians) { return radians / (2 * kPi); }
double radiansOf(Angle a) { return a * 2 * kPi / 65536.0; }

// Row-major 3x3 reference matrix in doubles, element (r, c) at m[3r + c], used to check the
// fixed-point matrices.
struct Real3 {
    double m[9];
};
Real3 product(const Real3& a, const Real3& b) {
    // Zero-initialised so the triple loop can accumulate the ordinary product out(r, c) = sum over
    // k of a(r, k) b(k, c).
    Real3 out{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 3; ++k) out.m[3 * r + c] += a.m[3 * r + k] * b.m[3 * k + c];
    return out;
}
// Right-handed rotations about the axes.
Real3 rx(double t) { return {{1, 0, 0, 0, std::cos(t), -std::sin(t), 0, std::sin(t), std::cos(t)}}; }
Real3 ry(double t) { return {{std::cos(t), 0, std::sin(t), 0, 1, 0, -std::sin(t), 0, std::cos(t)}}; }
Real3 rz(double t) { return {{std::cos(t), -std::sin(t), 0, std::sin(t), std::cos(t), 0, 0, 0, 1}}; }

// Builds the sine tables before each test and saves the shared globals that the functions under
// test read or write (the current matrix, the random state and the world height limits). TearDown
// restores them, so no test leaves its values to the next.
class FixMath : public ::testing::Test {
protected:
    void SetUp() override {
        BuildSineTables();
        savedMatrix_ = CurrentMatrix;
        savedState_ = RandomState;
        savedMin_ = WorldHeightMin;
        savedMax_ = WorldHeightMax;
        // The movement tests rely on these limits: integer positions keep y within -16384 to 0,
        // and the fine form within 256 times that.
        WorldHeightMin = -16384;
        WorldHeightMax = 0;
    }
    void TearDown() override {
        CurrentMatrix = savedMatrix_;
        RandomState = savedState_;
        WorldHeightMin = savedMin_;
        WorldHeightMax = savedMax_;
    }

private:
    FixedMatrix savedMatrix_{};
    std::uint32_t savedState_ = 0;
    std::int32_t savedMin_ = 0, savedMax_ = 0;
};

}  // namespace

// Entry i holds the angle whose tangent is i/512. So 512 is a tangent of 1, an eighth of a turn
// (0x2000 of 65536), and 256 is a tangent of 0.5.
TEST_F(FixMath, ArcTanTableEnds) {
    EXPECT_EQ(ArcTanTable[0], 0);
    EXPECT_EQ(ArcTanTable[256], 4836);  // round(atan(0.5) 32768 / pi)
    EXPECT_EQ(ArcTanTable[512], 0x2000);
}

// s is the sine-side argument and c the cosine side: 0 lies along +c, 0x4000 along +s, and (0, 0)
// gives 0. Both forms must agree on every case.
TEST_F(FixMath, BinaryAtan2OnAxesAndDiagonals) {
    struct Case {
        std::int32_t s, c;
        Angle expected;
    } cases[] = {
        {1, 1, 0x2000},  {1, -1, 0x6000},     {-1, -1, 0xA000},   {-1, 1, 0xE000},  {0, 0, 0},
        {0, 7, 0},       {7, 0, 0x4000},      {0, -7, 0x8000},    {-7, 0, 0xC000},  {1000, 1000, 0x2000},
        {1, 2, 4836},    {2, 1, 0x4000 - 4836}, {-1, 2, 0x10000 - 4836},
        // Extreme inputs stay within the table and keep their quadrant.
        {std::numeric_limits<std::int32_t>::min(), 1, 0xC000},
        {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::min(), 0xA000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BinaryAtan2(c.s, c.c), c.expected) << c.s << ", " << c.c;
        EXPECT_EQ(BinaryAtan2Alt(c.s, c.c), c.expected) << c.s << ", " << c.c;
    }
}

// Walks the circle in 720 half-degree steps on a radius of one million, crossing every quadrant
// and octant boundary, and allows one arctangent table step of error.
TEST_F(FixMath, BinaryAtan2FollowsTheRealAngleAllRoundTheCircle) {
    for (int step = 0; step < 720; ++step) {
        const double t = step * 2 * kPi / 720;
        const auto s = static_cast<std::int32_t>(std::lround(1000000 * std::sin(t)));
        const auto c = static_cast<std::int32_t>(std::lround(1000000 * std::cos(t)));
        EXPECT_LE(std::abs(angleError(BinaryAtan2(s, c), turnsOf(t))), kAtanStep) << "step " << step;
    }
}

TEST_F(FixMath, BinaryAtan2ScaledHalvesBothUntilTheyFit) {
    // Both arguments are halved together, so the ratio, and with it the diagonal, survives;
    // (0x7FFF, 0x7FFF) already fits and is read as it is.
    EXPECT_EQ(BinaryAtan2Scaled(100000, 100000), 0x2000);
    EXPECT_EQ(BinaryAtan2Scaled(-100000, 0), 0xC000);
    EXPECT_EQ(BinaryAtan2Scaled(0x7FFF, 0x7FFF), 0x2000);
    // Halving (-0x8001, 1) gives (-0x4001, 0): straight to the -s axis.
    EXPECT_EQ(BinaryAtan2Scaled(-0x8001, 1), 0xC000);
}

// Pitch comes from the y difference and heading from x against z: +z is heading 0 and +x is
// 0x4000. The last two cases use differences far beyond 16 bits.
TEST_F(FixMath, DirectionAnglesFromOnePointToAnother) {
    struct Case {
        IntVector to, from;
        Angle pitch, heading;
    } cases[] = {
        {{0, 0, 1000}, {0, 0, 0}, 0, 0},
        {{1000, 0, 0}, {0, 0, 0}, 0, 0x4000},
        {{-500, 0, 0}, {0, 0, 0}, 0, 0xC000},
        {{0, 0, -1}, {0, 0, 0}, 0, 0x8000},
        {{0, 1000, 0}, {0, 0, 0}, 0x4000, 0},  // y points down
        {{10, -1000, 1010}, {10, 0, 10}, 0xE000, 0},
        {{100000, 0, 100000}, {0, 0, 0}, 0, 0x2000},
        {{5000000, 5000000, 5000010}, {5000000, 0, 10}, 0x2000, 0},
    };
    for (const Case& c : cases) {
        // Filled with 1, a value no case expects, so an entry the function leaves unwritten shows
        // as a failure.
        Angle out[2] = {1, 1};
        GetDirectionAngles(out, c.to, c.from);
        EXPECT_EQ(out[0], c.pitch) << c.to.x << "," << c.to.y << "," << c.to.z;
        EXPECT_EQ(out[1], c.heading) << c.to.x << "," << c.to.y << "," << c.to.z;
    }
}

TEST_F(FixMath, DirectionPitchStaysRightWhenTheHorizontalLengthPassesSixteenSignedBits) {
    // |(32767, 32767)| = 46339 does not fit a signed 16-bit length; read as
    // negative it would tip the pitch past the vertical.
    const IntVector from{0, 0, 0};
    // The expected pitch is atan2(-32768, 46339), about -35 degrees, so a negative length would
    // show as a wrong quadrant. Equal x and z give heading 0x2000.
    const IntVector to{32767, -32768, 32767};
    Angle out[2];
    GetDirectionAngles(out, to, from);
    const double expected = std::atan2(-32768.0, std::hypot(32767.0, 32767.0));
    EXPECT_LE(std::abs(angleError(out[0], turnsOf(expected))), kAtanStep) << out[0];
    EXPECT_EQ(out[1], 0x2000);

    const ShortVector sFrom{-30000, 0, 0};
    const ShortVector sTo{30000, 20000, 0};  // a difference of 60000 needs halving
    GetDirectionAnglesShort(out, sTo, sFrom);
    EXPECT_LE(std::abs(angleError(out[0], turnsOf(std::atan2(20000.0, 60000.0)))), kAtanStep) << out[0];
    EXPECT_EQ(out[1], 0x4000);
}

TEST_F(FixMath, Rotation2D) {
    std::int16_t out[2];
    // SetRotation2D fixes the angle that the following Rotate2D calls use, so it must come first.
    // At 0x4000 the table's sine is 32767, not 32768, which costs one unit: 100 * 32767 >> 15 =
    // 99.
    SetRotation2D(0x4000);
    Rotate2D(out, 100, 0);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 99);  // 100 * 32767 >> 15
    Rotate2D(out, 0, 100);
    EXPECT_EQ(out[0], -100);  // the shift rounds down
    EXPECT_EQ(out[1], 0);
    SetRotation2D(0);
    Rotate2D(out, -32768, 32767);
    EXPECT_EQ(out[0], -32767);  // -32768 * 32767 >> 15
    EXPECT_EQ(out[1], 32766);
}

// The uneven 32766 and -32767 come from the flooring shift: 32767 * 32767 >> 15 is 32766, while
// its negative floors to -32767.
TEST_F(FixMath, RotateMatrixQuarterTurns) {
    FixedMatrix m;
    SetIdentityMatrix(m);
    RotateMatrixZ(m, 0x4000);
    const FixedMatrix z{{0, 32766, 0, -32767, 0, 0, 0, 0, 32767}};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(m.m[i], z.m[i]) << "Z element " << i;
    SetIdentityMatrix(m);
    RotateMatrixY(m, 0x4000);
    const FixedMatrix y{{0, 0, 32766, 0, 32767, 0, -32767, 0, 0}};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(m.m[i], y.m[i]) << "Y element " << i;
    SetIdentityMatrix(m);
    RotateMatrixX(m, 0x4000);
    const FixedMatrix x{{32767, 0, 0, 0, 0, 32766, 0, -32767, 0}};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(m.m[i], x.m[i]) << "X element " << i;
}

TEST_F(FixMath, MatrixAnglesComeBackFromTheRotationsThatBuiltThem) {
    // Each case is built as Y by heading, then X by pitch, then Z by roll, and each getter must
    // recover its own angle.
    const Angle cases[][3] = {{0x1000, 0x0800, 0x0400}, {0xC000, 0x1800, 0xF000}, {0x5555, 0xF400, 0x2345}};
    for (const auto& c : cases) {
        const Angle heading = c[0], pitch = c[1], roll = c[2];
        FixedMatrix m;
        SetIdentityMatrix(m);
        RotateMatrixY(m, heading);
        RotateMatrixX(m, pitch);
        RotateMatrixZ(m, roll);
        // Off by at most the sine table's resolution and an arctangent step.
        const int tolerance = 8 + kAtanStep;
        EXPECT_LE(std::abs(angleError(GetMatrixHeading(m), heading / 65536.0)), tolerance) << heading;
        EXPECT_LE(std::abs(angleError(GetMatrixPitch(m), pitch / 65536.0)), tolerance) << pitch;
        EXPECT_LE(std::abs(angleError(GetMatrixRoll(m), roll / 65536.0)), tolerance) << roll;
    }
}

// Every flag combination gives the 0x7FFF diagonal when every angle is zero.
TEST_F(FixMath, CurrentMatrixOfZeroAnglesIsTheIdentity) {
    for (unsigned flags = 0; flags < 4; ++flags) {
        SetCurrentMatrix(flags, 0, 0, 0);
        const FixedMatrix identity{{0x7FFF, 0, 0, 0, 0x7FFF, 0, 0, 0, 0x7FFF}};
        for (int i = 0; i < 9; ++i) EXPECT_EQ(CurrentMatrix.m[i], identity.m[i]) << flags << " element " << i;
    }
}

TEST_F(FixMath, CurrentMatrixMatchesTheRealRotationsOfBothOrders) {
    // Multiples of 8, which the tables hold exactly (they are read at angle >> 3,
    // here also at the angles' sums and differences).
    const Angle cases[][3] = {{0x1238, 0x4560, 0x89A8}, {0xF000, 0x2000, 0x0100}, {0x4000, 0xC000, 0x8000}};
    for (const auto& c : cases) {
        const double a = radiansOf(c[0]), b = radiansOf(c[1]), cc = radiansOf(c[2]);
        // With a, b and cc the three angles in radians, flag bit 0 set expects Rz(cc) Rx(a)
        // Ry(-b). Bit 0 clear expects the same rotations with every angle negated.
        const Real3 set = product(product(rz(cc), rx(a)), ry(-b));
        const Real3 clear = product(product(rz(-cc), rx(-a)), ry(b));
        for (unsigned flags = 0; flags < 4; ++flags) {
            SetCurrentMatrix(flags, c[0], c[1], c[2]);
            const Real3& expected = (flags & 1) ? set : clear;
            for (int r = 0; r < 3; ++r) {
                for (int col = 0; col < 3; ++col) {
                    // Flag bit 1 stores the transpose, so element (r, col) is compared with the
                    // reference at (col, r).
                    const int source = (flags & 2) ? 3 * col + r : 3 * r + col;
                    // 4 / 32767 allows a few units of table and rounding error per element.
                    EXPECT_NEAR(CurrentMatrix.m[3 * r + col] / 32767.0, expected.m[source], 4.0 / 32767)
                        << "flags " << flags << " element " << r << "," << col;
                }
            }
        }
    }
}

TEST_F(FixMath, TransformByCurrentMatrixWrapsIn32BitsAndThe64BitFormDoesNot) {
    // Zero angles load the 0x7FFF identity, so each output is the input times 2 * 0x7FFF. The
    // 32-bit form keeps that doubled product, while the 64-bit form shifts it down by 15 to the
    // input's own scale.
    SetCurrentMatrix(0, 0, 0, 0);
    IntVector out;
    TransformByCurrentMatrix(out, 1, 2, -3);
    EXPECT_EQ(out.x, 2 * 0x7FFF);
    EXPECT_EQ(out.y, 4 * 0x7FFF);
    EXPECT_EQ(out.z, -6 * 0x7FFF);
    // 0x10000 * 0x7FFF * 2 = 0xFFFE0000: the 16.16 result wraps negative.
    TransformByCurrentMatrix(out, 0x10000, 0, 0);
    EXPECT_EQ(out.x, -0x20000);
    TransformByCurrentMatrix64(out, 0x10000, 0, 0);
    EXPECT_EQ(out.x, 0xFFFE);  // 0x7FFF0000 >> 15
    // The transform uses the columns: with a 90 degree turn the input's x
    // comes out along the matrix's first row.
    CurrentMatrix = FixedMatrix{{0, 0x7FFF, 0, -0x7FFF, 0, 0, 0, 0, 0x7FFF}};
    TransformByCurrentMatrix64(out, 1000, 0, 0);
    EXPECT_EQ(out.x, 0);
    // 1000 * 0x7FFF >> 15 is 999, so even a full-length element loses one unit.
    EXPECT_EQ(out.y, 999);
    EXPECT_EQ(out.z, 0);
}

TEST_F(FixMath, AddRotatedOffsetShiftsEachProductOnItsOwn) {
    IntVector p{10, 20, 30};
    AddRotatedOffset(p, 0, 0, 0, ShortVector{100, -50, 7});
    // Each of 100, -50 and 7 times 0xFFFFFF >> 24 loses a little on its own.
    EXPECT_EQ(p.x, 10 + 99);
    EXPECT_EQ(p.y, 20 - 50);
    EXPECT_EQ(p.z, 30 + 6);
    IntVector q{0, 0, 0};
    // With only the third angle at a quarter turn, row 0 of the object matrix becomes (0, -1, 0),
    // so an x offset of 100 lands as -100 on y.
    AddRotatedOffset(q, 0, 0, 0x4000, ShortVector{100, 0, 0});
    EXPECT_EQ(q.x, 0);
    EXPECT_EQ(q.y, -100);
    EXPECT_EQ(q.z, 0);
}

TEST_F(FixMath, AddRotatedOffsetTurnsByTheObjectMatrixOfAllThreeAngles) {
    // The object matrix of angles (a, b, c), row-major:
    //   cb cc + sa sb sc   -ca sc   sa cb sc - sb cc
    //   cb sc - sa sb cc    ca cc   -(sa cb cc + sb sc)
    //   ca sb               sa      ca cb
    // and the offset (ox, oy, oz) adds ox row 0 + oy row 1 + oz row 2.
    const Angle cases[][3] = {{0x1238, 0x4560, 0x89A8}, {0xF000, 0x2000, 0x0100}, {0x2468, 0x9BD0, 0xE530}};
    // Offsets near the 16-bit limits, with all three angles nonzero, exercise every term of the
    // matrix.
    const ShortVector offset{12000, -20000, 30000};
    for (const auto& c : cases) {
        const double sa = std::sin(radiansOf(c[0])), ca = std::cos(radiansOf(c[0]));
        const double sb = std::sin(radiansOf(c[1])), cb = std::cos(radiansOf(c[1]));
        const double sc = std::sin(radiansOf(c[2])), cc = std::cos(radiansOf(c[2]));
        const double r[9] = {cb * cc + sa * sb * sc, -ca * sc, sa * cb * sc - sb * cc,
                             cb * sc - sa * sb * cc, ca * cc,  -(sa * cb * cc + sb * sc),
                             ca * sb,                sa,       ca * cb};
        IntVector p{100, 200, 300};
        AddRotatedOffset(p, c[0], c[1], c[2], offset);
        const double out[3] = {static_cast<double>(p.x - 100), static_cast<double>(p.y - 200),
                               static_cast<double>(p.z - 300)};
        for (int axis = 0; axis < 3; ++axis) {
            // Takes column axis of the matrix, r[axis], r[3 + axis] and r[6 + axis], one entry
            // from each row.
            const double expected = offset.x * r[axis] + offset.y * r[3 + axis] + offset.z * r[6 + axis];
            // Each of the three products is shifted down on its own: at most 1 lost per term.
            EXPECT_NEAR(out[axis], expected, 3.0) << c[0] << "," << c[1] << "," << c[2] << " axis " << axis;
        }
    }
}

// angles[0] is pitch and angles[1] heading. Zero angles step along +z by (distance * 32766) >> 15,
// one short of the distance.
TEST_F(FixMath, MoveAlongAnglesStepsAndLimitsTheHeight) {
    IntVector p{5, -100, 7};
    const Angle level[2] = {0, 0};
    MoveAlongAngles(p, level, 1000);
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(p.y, -100);
    EXPECT_EQ(p.z, 7 + 999);  // (32767 * 32767) >> 15 = 32766; (1000 * 32766) >> 15 = 999

    const Angle east[2] = {0, 0x4000};
    p = IntVector{0, -100, 0};
    MoveAlongAngles(p, east, 1000);
    EXPECT_EQ(p.x, 999);
    EXPECT_EQ(p.z, 0);

    const Angle down[2] = {0x4000, 0};
    p = IntVector{0, -100, 0};
    // A quarter-turn pitch points down, toward +y, so -100 + 999 = 899 is held at WorldHeightMax.
    MoveAlongAngles(p, down, 1000);
    EXPECT_EQ(p.y, 0);  // 899 below the limit of 0
    // Going up from -16000 reaches -16999, which is held at WorldHeightMin, -16384.
    const Angle up[2] = {0xC000, 0};
    p = IntVector{0, -16000, 0};
    MoveAlongAngles(p, up, 1000);
    EXPECT_EQ(p.y, -16384);

    ShortVector s{0, 500, 32000};
    MoveAlongAnglesShort(s, 0x4000, 0, 1000);  // no height limit for short positions
    EXPECT_EQ(s.y, 500 + 999);
    MoveAlongAnglesShort(s, 0, 0, 1000);
    EXPECT_EQ(s.z, static_cast<std::int16_t>(32999));  // 16-bit positions wrap
}

TEST_F(FixMath, MoveAlongAnglesFineUsesSumAndDifferenceAngles) {
    IntVector p{0, -1000, 0};
    const Angle level[2] = {0, 0};
    MoveAlongAnglesFine(p, level, 65536);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, -1000);
    EXPECT_EQ(p.z, 65534);  // 65536 * 2 * 32767 >> 16
    const Angle backwards[2] = {0, 0x4000};
    p = IntVector{0, -1000, 0};
    // A quarter-turn heading with a negative distance steps backwards along -x.
    MoveAlongAnglesFine(p, backwards, -65536);
    EXPECT_EQ(p.x, -65534);
    // 64-bit products: a long step does not overflow.
    p = IntVector{0, -1000, 0};
    // 19430400 * 65534 is about 1.27e12, far above 32 bits, so this holds only if the product is
    // formed in 64 bits.
    MoveAlongAnglesFine(p, level, 19430400);
    EXPECT_EQ(p.z, static_cast<std::int32_t>((19430400LL * 65534) >> 16));
    // The height limits apply times 256.
    const Angle down[2] = {0x4000, 0};
    p = IntVector{0, -1000, 0};
    MoveAlongAnglesFine(p, down, 65536);
    EXPECT_EQ(p.y, 0);
    const Angle up[2] = {0xC000, 0};
    // Ten units above the scaled floor, so the step up is cut off at -16384 * 256.
    p = IntVector{0, -16384 * 256 + 10, 0};
    MoveAlongAnglesFine(p, up, 65536);
    EXPECT_EQ(p.y, -16384 * 256);
}

TEST_F(FixMath, EyeFromTargetStandsBackAlongTheView) {
    // Arguments run target x, y, z, then pitch, heading and distance; the target coordinates are
    // 16.16 values, as in 5 << 16.
    SetEyeFromTarget(0, 0, 0, 0, 0, 100);
    // k = (32767 * 200) >> 15 = 199; z = -32767 * 199.
    EXPECT_EQ(EyePosition.x, 0);
    EXPECT_EQ(EyePosition.y, 0);
    EXPECT_EQ(EyePosition.z, -32767 * 199);
    // The whole fields read as the position shifted down by 16: -32767 * 199 = -6520633 gives -100
    // because the shift floors, and the positive 6520633 further on gives 99.
    EXPECT_EQ(EyePosition.wholeZ, -100);
    EXPECT_EQ(EyePosition.wholeX, 0);
    // A quarter-turn pitch leaves no horizontal part: the eye moves along y
    // alone, by sn(-0x4000) * 2 * 100 = -32767 * 200 taken from y.
    SetEyeFromTarget(5 << 16, 6 << 16, 7 << 16, 0x4000, 0, 100);
    EXPECT_EQ(EyePosition.x, 5 << 16);
    EXPECT_EQ(EyePosition.y, (6 << 16) + 32767 * 200);
    EXPECT_EQ(EyePosition.z, 7 << 16);
    EXPECT_EQ(EyePosition.wholeY, 105);
    // A quarter-turn heading moves the eye along x alone: x - sn(-0x4000) * 199,
    // with sn(-0x4000) = -32767.
    SetEyeFromTarget(0, 0, 0, 0, 0x4000, 100);
    EXPECT_EQ(EyePosition.x, 32767 * 199);
    EXPECT_EQ(EyePosition.z, 0);
    EXPECT_EQ(EyePosition.wholeX, 99);
}

// IntSqrt returns the floor of the root. 0xFFFE0001 is 65535 squared, one less drops to 65534, and
// 2^31 gives 46340, since 46341 squared is 2147488281.
TEST_F(FixMath, IntegerSquareRoot) {
    struct Case {
        std::uint32_t n, root;
    } cases[] = {{0, 0}, {1, 1}, {15, 3}, {16, 4}, {17, 4}, {0xFFFFFFFFu, 65535}, {0xFFFE0001u, 65535},
                 {0xFFFE0000u, 65534}, {1u << 31, 46340}};
    for (const Case& c : cases) EXPECT_EQ(IntSqrt(c.n), c.root) << c.n;
    // Checks the floor property directly for every seventh n below 70000. r stays below 265, so (r
    // + 1) squared cannot overflow.
    for (std::uint32_t n = 0; n < 70000; n += 7) {
        const std::uint32_t r = IntSqrt(n);
        ASSERT_TRUE(r * r <= n && (r + 1) * (r + 1) > n) << n;
    }
}

TEST_F(FixMath, IntegerLengths) {
    EXPECT_EQ(IntLength2D(3, -4), 5);
    EXPECT_EQ(IntLength3D(2, -3, 6), 7);
    // Long vectors keep their length rather than turning negative.
    EXPECT_EQ(VectorLength3DShort(-32768, -32768, -32768), 56755);
    EXPECT_EQ(IntLength2D(-32768, -32768), 46340);
}

// INT_MIN alone gives 2013265920, fifteen-sixteenths of 2^31, so its magnitude is taken without
// overflow. Two INT_MIN values are held at INT_MAX.
TEST_F(FixMath, ApproximateDistances) {
    struct Case {
        std::int32_t a, b, c;
        std::int32_t expected;
    } cases3[] = {
        {-16, 0, 0, 15}, {0, 16, 0, 15}, {0, 0, 16, 15}, {16, 16, 16, 27}, {-100, 8, -8, 99}, {0, 0, 0, 0},
        {std::numeric_limits<std::int32_t>::min(), 0, 0, 2013265920},
        {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::min(), 0,
         std::numeric_limits<std::int32_t>::max()},
    };
    for (const Case& c : cases3) {
        EXPECT_EQ(ApproxDistance3D(c.a, c.b, c.c), c.expected) << c.a << "," << c.b << "," << c.c;
    }
    // The expected sum is written as 30720 and 24576, fifteen-sixteenths and three-quarters of
    // 32768.
    EXPECT_EQ(ApproxDistance3DShort(-32768, -32768, -32768), 30720 + 24576);
    struct Case2 {
        std::int32_t a, b, expected;
    } cases2[] = {{100, 0, 97}, {0, -100, 97}, {100, 100, 97 + 37 + 2}, {1000, 1, 1000 - 31 - 7}};
    for (const Case2& c : cases2) EXPECT_EQ(ApproxDistance2D(c.a, c.b), c.expected) << c.a << "," << c.b;
}

TEST_F(FixMath, IntAbsAndFixMulDiv) {
    EXPECT_EQ(IntAbs(-5), 5);
    EXPECT_EQ(IntAbs(5), 5);
    // IntAbs wraps on the most negative value and returns it unchanged.
    EXPECT_EQ(IntAbs(std::numeric_limits<std::int32_t>::min()), std::numeric_limits<std::int32_t>::min());
    struct Case {
        std::int32_t a, b, c, expected;
    } cases[] = {
        {1, 1, 0, 0},
        {0x40000000, 4, 1, 0},            // quotient 2^32 does not fit
        {0x40000000, 4, 2, 0},            // 2^31 does not fit either
        {0x40000000, -4, 2, std::numeric_limits<std::int32_t>::min()},
        {0x10000, 0x10000, 0x10000, 0x10000},
        {7, -3, 2, -10},                  // truncates toward zero
        {-7, -3, -2, -10},
        {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::min(),
         std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::min()},
    };
    // FixMulDiv returns 0 for a zero divisor and for any quotient outside 32 bits. INT_MIN *
    // INT_MIN / INT_MIN is 2^62 / -2^31 = -2^31, which fits.
    for (const Case& c : cases) EXPECT_EQ(FixMulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

TEST_F(FixMath, IntegerVectors) {
    IntVector v;
    // Shorts are sign-extended: -1 stays -1 and -32768 stays -32768.
    SetIntVectorFromShorts(v, -1, 2, -32768);
    EXPECT_EQ(v.x, -1);
    EXPECT_EQ(v.z, -32768);
    IntVector w;
    SetIntVector(w, std::numeric_limits<std::int32_t>::max(), 3, 4);
    AddIntVector(w, IntVector{1, 1, 1});
    EXPECT_EQ(w.x, std::numeric_limits<std::int32_t>::min());  // wraps
    SetIntVector(v, 10, -10, 3);
    // 10, -10 and 3 times 1.5 give 15, -15 and 4, with 4.5 coming out as 4.
    ScaleIntVector(v, 1.5f);
    EXPECT_EQ(v.x, 15);
    EXPECT_EQ(v.y, -15);
    EXPECT_EQ(v.z, 4);
    ScaleIntVector(v, 1e10f);  // beyond 32 bits: the processor's indefinite value
    EXPECT_EQ(v.x, std::numeric_limits<std::int32_t>::min());
    ZeroIntVector(v);
    EXPECT_EQ(v.x | v.y | v.z, 0);
}

TEST_F(FixMath, NextRandomAddsTheHalvesLikeFibonacci) {
    // Starting from this state, the outputs are every second Fibonacci number: 1, 3, 8, 21 and on.
    SetRandomSeed(0x00000001u);  // lo 1, hi 0
    const std::uint16_t expected[] = {1, 3, 8, 21, 55, 144, 377, 987};
    for (std::uint16_t e : expected) EXPECT_EQ(NextRandom(), e);
    // The carry out of hi + lo goes into the low half.
    SetRandomSeed(0x0002FFFFu);
    // 0xFFFF + 2 = 0x10001; the call returns 1 and the state reads 0x00010001.
    EXPECT_EQ(NextRandom(), 1);
    EXPECT_EQ(RandomState, 0x00010001u);
}

TEST_F(FixMath, NextRandomFallsBackToTheDefaultSeedFromAZeroState) {
    // lo 0xFFFF and hi 1 add to 0x10000, whose low 16 bits are 0. The call returns 0 and, as with
    // a zero seed, the state becomes DefaultRandomSeed.
    SetRandomSeed(0x0001FFFFu);  // lo 0xFFFF, hi 1
    EXPECT_EQ(NextRandom(), 0);
    EXPECT_EQ(RandomState, DefaultRandomSeed);
    SetRandomSeed(0);
    EXPECT_EQ(NextRandom(), 0);
    EXPECT_EQ(RandomState, DefaultRandomSeed);
    SetRandomSeed(0x12345678u);
    // ResetRandomSeed restores DefaultRandomSeed, so two resets give the same first value.
    ResetRandomSeed();
    EXPECT_EQ(RandomState, DefaultRandomSeed);
    const std::uint16_t first = NextRandom();
    ResetRandomSeed();
    EXPECT_EQ(NextRandom(), first);
}
