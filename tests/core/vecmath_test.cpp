// Double-precision vector, matrix and tile-grid maths.
#include "core/vecmath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "tests/support/fatal_throw.h"

namespace {

// Exact double pi, unlike the truncated constants WrapAngle works with.
constexpr double kPi = std::numbers::pi;

// Plain matrix product for building expectations from axis rotations.
Matrix3 product(const Matrix3& a, const Matrix3& b) {
    // Row-major: element (r, c) sits at m[3 * r + c], as in the expected matrices below.
    Matrix3 out{};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            double s = 0.0;
            for (int k = 0; k < 3; ++k) {
                s += a.m[3 * r + k] * b.m[3 * k + c];
            }
            out.m[3 * r + c] = s;
        }
    }
    return out;
}
// Right-handed rotations by t about x, y and z, row-major; rotY puts +sin at row 0, column 2.
Matrix3 rotX(double t) { return {{1, 0, 0, 0, std::cos(t), -std::sin(t), 0, std::sin(t), std::cos(t)}}; }
Matrix3 rotY(double t) { return {{std::cos(t), 0, std::sin(t), 0, 1, 0, -std::sin(t), 0, std::cos(t)}}; }
Matrix3 rotZ(double t) { return {{std::cos(t), -std::sin(t), 0, std::sin(t), std::cos(t), 0, 0, 0, 1}}; }

// A tolerance of 0 demands exact equality.
void expectMatrixNear(const Matrix3& actual, const Matrix3& expected, double tolerance) {
    for (int i = 0; i < 9; ++i) {
        EXPECT_NEAR(actual.m[i], expected.m[i], tolerance) << "element " << i;
    }
}

}  // namespace

TEST(VecMathScalars, WrapAngleUsesTheTruncatedPiAndStaysInHalfOpenRange) {
    struct Case {
        double in, out;
    } cases[] = {
        {3.1415926536, 3.1415926536},
        {-3.1415926536, 3.1415926536},
        {10.0, 10.0 - 2 * 6.2831853072},  // one step would still lie above pi
        {-10.0, -10.0 + 2 * 6.2831853072},
        {0.5, 0.5},
    };
    // Worked: 10 − 6.2831853072 = 3.717 is still above pi, so a second step gives −2.566. The
    // range excludes its low end, which is why −3.1415926536 maps up to +3.1415926536.
    for (const Case& c : cases) {
        EXPECT_EQ(WrapAngle(c.in), c.out) << c.in;
    }
    // Values whose steps would no longer change them still come back in range.
    const double huge = WrapAngle(1e300);
    EXPECT_GT(huge, -WRAP_PI);
    EXPECT_LE(huge, WRAP_PI);
    // Infinity gives NaN rather than a value in range.
    EXPECT_TRUE(std::isnan(WrapAngle(std::numeric_limits<double>::infinity())));
}

TEST(VecMathScalars, WrapDoubleMovesByWholeRanges) {
    struct Case {
        double in, out;
    } cases[] = {{370, 10}, {-10, 350}, {720, 360}, {0, 0}, {360, 360}, {1090, 10}, {-725, 355}};
    // Both ends of the range are kept: 0 and 360 stay, and 720 goes to 360 rather than 0. Worked:
    // −725 needs three steps of 360 to reach 355, and 1090 needs three the other way to reach 10.
    for (const Case& c : cases) {
        double v = c.in;
        WrapDouble(v, 0, 360);
        EXPECT_EQ(v, c.out) << c.in;
    }
    double point = 7.0;
    // With low equal to high, the value is set to that limit.
    WrapDouble(point, 2.0, 2.0);  // an empty range: no division by zero
    EXPECT_EQ(point, 2.0);
}

TEST(VecMathScalars, ClampsTreatNaNAsBelowTheLowLimit) {
    double v = std::numeric_limits<double>::quiet_NaN();
    ClampDouble(v, -1.0, 1.0);
    EXPECT_EQ(v, -1.0);
    v = 5.0;
    ClampDouble(v, -1.0, 1.0);
    EXPECT_EQ(v, 1.0);
    v = -5.0;
    ClampDoubleLow(v, -2.0);
    EXPECT_EQ(v, -2.0);
    v = 5.0;
    ClampDoubleHigh(v, 3.0);
    EXPECT_EQ(v, 3.0);
    v = 0.25;
    ClampDouble(v, -1.0, 1.0);
    EXPECT_EQ(v, 0.25);
}

// SignDouble counts 0 as positive.
TEST(VecMathScalars, SmallHelpers) {
    EXPECT_EQ(Square(-3.0), 9.0);
    EXPECT_EQ(Cube(-2.0), -8.0);
    EXPECT_EQ(Hypot(3.0, 4.0), 5.0);
    EXPECT_EQ(AbsDouble(-2.5), 2.5);
    EXPECT_EQ(SignDouble(-0.1), -1.0);
    EXPECT_EQ(SignDouble(0.0), 1.0);
}

TEST(VecMathScalars, PowCheckedGivesZeroForNonPositiveBasesAndStopsOnOverflow) {
    // Any base at or below zero gives 0, even −8 cubed, which would otherwise be −512.
    EXPECT_EQ(PowChecked(0.0, 2.0), 0.0);
    EXPECT_EQ(PowChecked(-8.0, 3.0), 0.0);
    EXPECT_NEAR(PowChecked(2.0, 10.0), 1024.0, 1e-9);
    // While the scope lives, the fatal error raised by the overflow is thrown as FatalErrorRaised
    // instead of ending the test run.
    ThrowingFatalScope scope;
    try {
        PowChecked(10.0, 400.0);
        ADD_FAILURE() << "10^400 did not stop the program";
    } catch (const FatalErrorRaised& raised) {
        const std::string text = raised.what();
        // rfind from position 0 only tests that the message starts with the fixed text; whatever
        // follows "eip=" is not compared.
        EXPECT_EQ(text.rfind("power overflow error a 10.000000 b 400.000000 eip=", 0), 0u) << text;
    }
}

TEST(VecMathVectors, ArithmeticAllowsTheOutputToBeAnInput) {
    Vector3 a{1, 2, 3};
    const Vector3 b{10, 20, 30};
    // The output is the first argument. Worked: after AddVector, a is (11, 22, 33); SubVector(a,
    // b, a) stores b − a = (−1, −2, −3); scaling by −2 gives x = 2.
    AddVector(a, a, b);
    EXPECT_EQ(a.x, 11);
    EXPECT_EQ(a.z, 33);
    SubVector(a, b, a);
    EXPECT_EQ(a.y, -2);
    ScaleVector(a, a, -2.0);
    EXPECT_EQ(a.x, 2);
    Vector3 acc{1, 1, 1};
    // acc += b × 0.5, so x is 1 + 5 = 6 and z is 1 + 15 = 16.
    AddScaledVector(acc, b, 0.5);
    EXPECT_EQ(acc.x, 6);
    EXPECT_EQ(acc.z, 16);
    EXPECT_EQ(DotProduct(Vector3{1, 2, 3}, Vector3{4, -5, 6}), 12);
}

TEST(VecMathVectors, CrossProductsFollowTheRightHandRule) {
    Vector3 out;
    CrossProduct(out, Vector3{1, 0, 0}, Vector3{0, 1, 0});
    EXPECT_EQ(out.x, 0);
    EXPECT_EQ(out.y, 0);
    EXPECT_EQ(out.z, 1);
    // ReverseCrossProduct gives the negated cross product, b × a.
    ReverseCrossProduct(out, Vector3{1, 0, 0}, Vector3{0, 1, 0});
    EXPECT_EQ(out.z, -1);
    // Worked: (3·7 − 4·6, 4·5 − 2·7, 2·6 − 3·5) = (−3, 6, −3).
    CrossProduct(out, Vector3{2, 3, 4}, Vector3{5, 6, 7});
    EXPECT_EQ(out.x, -3);
    EXPECT_EQ(out.y, 6);
    EXPECT_EQ(out.z, -3);
}

TEST(VecMathVectors, LengthsAndDistances) {
    const Vector3 a{1, 2, 3};
    const Vector3 b{4, 6, 100};
    EXPECT_EQ(VectorLengthSquared(a), 14);
    EXPECT_EQ(VectorLength(Vector3{2, 3, 6}), 7);
    // 3² + 4² + 97². The 2D forms drop z, so a and b are 5 apart there.
    EXPECT_EQ(DistanceSquared3D(a, b), 9 + 16 + 97 * 97);
    EXPECT_EQ(DistanceSquared2D(a, b), 25);
    EXPECT_EQ(Distance2D(a, b), 5);  // z plays no part
    EXPECT_EQ(Distance2D(a, Vector3{1, 2, -50}), 0);
}

TEST(VecMathVectors, NormaliseRefusesVectorsShorterThanTheLimit) {
    Vector3 out{7, 8, 9};
    // On refusal the function returns 0 and leaves out unchanged; a NaN component is refused too.
    EXPECT_EQ(NormaliseVector(out, Vector3{0, 0, 5e-7}), 0);
    EXPECT_EQ(out.x, 7);
    EXPECT_EQ(out.y, 8);
    EXPECT_EQ(out.z, 9);
    EXPECT_EQ(NormaliseVector(out, Vector3{std::numeric_limits<double>::quiet_NaN(), 0, 0}), 0);
    Vector3 v{3, 0, 4};
    // Input and output may be the same vector; (3, 0, 4) has length 5.
    EXPECT_EQ(NormaliseVector(v, v), 1);
    EXPECT_DOUBLE_EQ(v.x, 0.6);
    EXPECT_DOUBLE_EQ(v.z, 0.8);
}

TEST(VecMathVectors, ProjectionSplitsAVectorIntoAlongAndAcross) {
    Vector3 along, across;
    // The direction need not be unit length: (3, 4, 5) split along (2, 0, 0) gives (3, 0, 0) along
    // it and (0, 4, 5) across it.
    ProjectOntoDirection(along, Vector3{2, 0, 0}, Vector3{3, 4, 5});
    RemoveComponent(across, Vector3{2, 0, 0}, Vector3{3, 4, 5});
    EXPECT_DOUBLE_EQ(along.x, 3);
    EXPECT_DOUBLE_EQ(along.y, 0);
    EXPECT_DOUBLE_EQ(across.x, 0);
    EXPECT_DOUBLE_EQ(across.y, 4);
    EXPECT_DOUBLE_EQ(across.z, 5);
    // No direction: nothing lies along it.
    ProjectOntoDirection(along, Vector3{0, 0, 0}, Vector3{3, 4, 5});
    RemoveComponent(across, Vector3{0, 0, 0}, Vector3{3, 4, 5});
    EXPECT_EQ(along.x, 0);
    EXPECT_EQ(across.z, 5);
}

TEST(VecMathVectors, AnglesBetweenVectorsGuardTheArcCosine) {
    EXPECT_DOUBLE_EQ(AngleBetweenUnitVectors(Vector3{1, 0, 0}, Vector3{0, 1, 0}), kPi / 2);
    EXPECT_DOUBLE_EQ(AngleBetweenUnitVectors(Vector3{1, 0, 0}, Vector3{-1, 0, 0}), kPi);
    // Opposite directions whose dot product rounds past -1 give 0, not NaN.
    EXPECT_EQ(AngleBetweenUnitVectors(Vector3{1, 0, 0}, Vector3{-1.0000001, 0, 0}), 0.0);
    EXPECT_DOUBLE_EQ(AngleBetweenVectors(Vector3{2, 0, 0}, Vector3{0, 0, 3}), kPi / 2);
    // A vector as short as 1e-7 also makes the angle 0.
    EXPECT_EQ(AngleBetweenVectors(Vector3{2, 0, 0}, Vector3{0, 0, 1e-7}), 0.0);
}

TEST(VecMathMatrices, RotationMatrixIsHeadingThenPitchThenRoll) {
    Matrix3 m;
    MakeRotationMatrix(m, 0, 0, 0);
    expectMatrixNear(m, Matrix3{{1, 0, 0, 0, 1, 0, 0, 0, 1}}, 0);

    // Heading π/2 turns the x axis onto y. The loop below checks that the angles (heading, pitch,
    // roll) give rotZ · rotY · rotX.
    MakeRotationMatrix(m, kPi / 2, 0, 0);
    Vector3 out;
    MatrixMulVector(out, Vector3{1, 0, 0}, m);
    EXPECT_NEAR(out.x, 0, 1e-15);
    EXPECT_NEAR(out.y, 1, 1e-15);
    EXPECT_NEAR(out.z, 0, 1e-15);

    const double angles[][3] = {{0.3, -0.7, 1.9}, {-2.5, 1.2, -0.4}, {3.0, 0.05, 2.2}};
    for (const auto& a : angles) {
        MakeRotationMatrix(m, a[0], a[1], a[2]);
        expectMatrixNear(m, product(product(rotZ(a[0]), rotY(a[1])), rotX(a[2])), 1e-12);
    }
}

TEST(VecMathMatrices, PitchHeadingMatrix) {
    Matrix3 m;
    MakePitchHeadingMatrix(m, 0, 0);
    expectMatrixNear(m, Matrix3{{1, 0, 0, 0, 1, 0, 0, 0, 1}}, 0);
    // The first argument turns about y with the sign opposite to rotY, and the second turns about
    // z as rotZ does.
    MakePitchHeadingMatrix(m, 0, kPi / 2);
    expectMatrixNear(m, Matrix3{{0, -1, 0, 1, 0, 0, 0, 0, 1}}, 1e-15);
    MakePitchHeadingMatrix(m, kPi / 2, 0);
    expectMatrixNear(m, Matrix3{{0, 0, -1, 0, 1, 0, 1, 0, 0}}, 1e-15);
    // Always a rotation: M transpose(M) is the identity.
    MakePitchHeadingMatrix(m, 0.4, -1.3);
    Matrix3 t;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            t.m[3 * r + c] = m.m[3 * c + r];
        }
    }
    expectMatrixNear(product(m, t), Matrix3{{1, 0, 0, 0, 1, 0, 0, 0, 1}}, 1e-15);
}

TEST(VecMathMatrices, MultiplyByMatrixAndByItsTranspose) {
    const Matrix3 m{{1, 2, 3, 4, 5, 6, 7, 8, 10}};
    Vector3 out;
    // Worked: the rows give 1 − 2 + 6 = 5, 4 − 5 + 12 = 11 and 7 − 8 + 20 = 19; the transpose uses
    // columns, giving 1 − 4 + 14 = 11, 2 − 5 + 16 = 13 and 3 − 6 + 20 = 17.
    MatrixMulVector(out, Vector3{1, -1, 2}, m);
    EXPECT_EQ(out.x, 5);
    EXPECT_EQ(out.y, 11);
    EXPECT_EQ(out.z, 19);
    TransposeMulVector(out, Vector3{1, -1, 2}, m);
    EXPECT_EQ(out.x, 11);
    EXPECT_EQ(out.y, 13);
    EXPECT_EQ(out.z, 17);
}

TEST(VecMathTiles, MetresAndTiles) {
    // A tile is 2048 units of 2.4384 m, and its centre lies 1024 units in, so the centre of tile t
    // is at (2048t + 1024) × 2.4384 m.
    EXPECT_DOUBLE_EQ(TileCentreToMetres(0), 1024 * 2.4384);
    EXPECT_DOUBLE_EQ(TileCentreToMetres(5), (5 * 2048 + 1024) * 2.4384);
    EXPECT_DOUBLE_EQ(TileCentreToMetres(-1), -1024 * 2.4384);
    EXPECT_EQ(MetresToTile(TileCentreToMetres(5)), 5);
    EXPECT_EQ(MetresToTile(TileCentreToMetres(399)), 399);
    // Truncation toward zero: a point just west of the origin is tile 0 ...
    EXPECT_EQ(MetresToTile(-100.0), 0);
    EXPECT_EQ(MetresToTile(-TileCentreToMetres(2)), -2);
    // ... while the tile-and-offset split rounds the tile down.
    std::int32_t tile = 0, offset = 0;
    // Worked: −100 m is −41 units after truncation; rounding the tile down gives tile −1 and
    // offset −41 + 2048 = 2007.
    MetresToTileOffset(-100.0, tile, offset);  // -41 eight-foot units
    EXPECT_EQ(tile, -1);
    EXPECT_EQ(offset, 2007);
    MetresToTileOffset(TileCentreToMetres(7), tile, offset);
    EXPECT_EQ(tile, 7);
    EXPECT_EQ(offset, 1023);  // 1024 less the truncation of the metre conversion
    EXPECT_EQ(MetresToTile(std::numeric_limits<double>::quiet_NaN()), 0);  // low half of INT32_MIN
}

// World coordinates carry 256 steps per unit, so 524288 per tile. The low 8 bits are dropped, and
// the offset is measured from the tile centre, from −1024 at the tile's start to 1023 at its end.
TEST(VecMathTiles, SplitWorldCoordMeasuresFromTheTileCentre) {
    struct Case {
        std::int32_t world;
        std::int16_t tile, offset;
    } cases[] = {
        {0, 0, -1024},
        {(3 * 2048 + 1024) * 256, 3, 0},
        {(3 * 2048 + 1024) * 256 + 255, 3, 0},
        {(4 * 2048 - 1) * 256, 3, 1023},
        {-256, -1, 1023},
        {-1, -1, 1023},
        {static_cast<std::int32_t>(0x80000000u), -4096, -1024},
    };
    // Worked: −1 drops to unit −1, which is in tile −1 and 1023 past its centre; 0x80000000 is
    // −2³¹, or −2²³ units, which is exactly the start of tile −4096.
    for (const Case& c : cases) {
        // Both start at 99 so that a value the function failed to write would show.
        std::int16_t tile = 99, offset = 99;
        SplitWorldCoord(c.world, tile, offset);
        EXPECT_EQ(tile, c.tile) << c.world;
        EXPECT_EQ(offset, c.offset) << c.world;
    }
}
