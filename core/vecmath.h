// Double-precision vector and matrix maths for the flight models, the AI and
// weapon guidance (metres, metres per second, radians), plus the conversions
// between metres and the terrain's tile grid. Plain functions on caller-owned
// values; nothing here keeps state.
#pragma once

#include <cstdint>

// x and y horizontal, z vertical in world use; the 2D functions read x and y.
struct Vector3 {
    double x, y, z;
};

// Row-major: element (row r, column c) at m[3r + c]. A rotation matrix turns
// body-frame vectors into world-frame vectors (MatrixMulVector); its transpose
// turns world into body (TransposeMulVector).
struct Matrix3 {
    double m[9];
};

// The wrap functions use these truncated values of pi and 2 pi, not the
// full-precision ones, so that wrapped angles match the stored data.
constexpr double WRAP_PI = 3.1415926536;
constexpr double WRAP_TWO_PI = 6.2831853072;

// Metres to eight-foot terrain units (1 / 2.4384), and the tile size in them.
constexpr double METRES_TO_EIGHT_FEET = 0.4101049868766;
constexpr double EIGHT_FEET_IN_METRES = 2.4384;
constexpr int TILE_EIGHT_FEET = 2048;

// Scalars.
double Square(double x);
double Cube(double x);
double Hypot(double a, double b);
double AbsDouble(double x);   // x when x > 0, else -x
double SignDouble(double x);  // -1.0 when x < 0, else +1.0
// a to the power b, 0 when a <= 0; fatal "power overflow error ..." when
// b ln a exceeds 706 (exp would overflow).
double PowChecked(double a, double b);

// x brought into (-WRAP_PI, WRAP_PI] by whole steps of WRAP_TWO_PI.
// Non-finite input gives NaN.
double WrapAngle(double x);
// A value not at least low (NaN included) becomes low; then one above high
// becomes high.
void ClampDouble(double& value, double low, double high);
void ClampDoubleLow(double& value, double low);
void ClampDoubleHigh(double& value, double high);
// Brings a value outside [low, high] inside by whole multiples of high - low
// (a value above high may land on high, one below low on low). With
// low == high an outside value becomes low.
void WrapDouble(double& value, double low, double high);

// Vectors. The output may be the same object as an input except where noted.
void CopyVector(Vector3& out, const Vector3& a);
void AddVector(Vector3& out, const Vector3& a, const Vector3& b);  // a + b
void SubVector(Vector3& out, const Vector3& a, const Vector3& b);  // a - b
void ScaleVector(Vector3& out, const Vector3& a, double k);        // k a
void AddScaledVector(Vector3& out, const Vector3& a, double k);    // out += k a
double DotProduct(const Vector3& a, const Vector3& b);
// a x b and b x a; out must differ from a and b.
void CrossProduct(Vector3& out, const Vector3& a, const Vector3& b);
void ReverseCrossProduct(Vector3& out, const Vector3& a, const Vector3& b);
double VectorLengthSquared(const Vector3& a);
double VectorLength(const Vector3& a);
double DistanceSquared3D(const Vector3& a, const Vector3& b);
double DistanceSquared2D(const Vector3& a, const Vector3& b);  // over x and y
double Distance2D(const Vector3& a, const Vector3& b);         // 0 when the square is not positive
// 1 and out = a / |a| when |a| >= 1e-6; otherwise 0 and out is not written.
int NormaliseVector(Vector3& out, const Vector3& a);
// The component of b along a, and the rest of b (perpendicular to a). With a
// direction shorter than 1e-6 there is no component: the projection is zero
// and the rest is b.
void ProjectOntoDirection(Vector3& out, const Vector3& a, const Vector3& b);
void RemoveComponent(Vector3& out, const Vector3& a, const Vector3& b);
// acos(a . b) for a dot product within [-1, 1], else 0.
double AngleBetweenUnitVectors(const Vector3& a, const Vector3& b);
// The same for the normalised vectors; 0 when either is shorter than 1e-6.
double AngleBetweenVectors(const Vector3& a, const Vector3& b);

// Matrices. out = M v and out = transpose(M) v.
void MatrixMulVector(Vector3& out, const Vector3& v, const Matrix3& m);
void TransposeMulVector(Vector3& out, const Vector3& v, const Matrix3& m);
// Rz(heading) Ry(pitch) Rx(roll): body to world.
void MakeRotationMatrix(Matrix3& m, double heading, double pitch, double roll);
void MakePitchHeadingMatrix(Matrix3& m, double pitch, double heading);

// Terrain tiles (2048 eight-foot units each).
double TileCentreToMetres(std::int16_t tile);
// Truncates toward zero; distances beyond the 32-bit range of eight-foot units
// give the processor's integer-indefinite value before the 16-bit cut.
std::int16_t MetresToTile(double metres);
// Rounds the tile down and keeps the offset in 0..2047.
void MetresToTileOffset(double metres, std::int32_t& tile, std::int32_t& offset);
// A world coordinate in 1/32-foot units: its tile and its offset in eight-foot
// units from the tile's centre (-1024..1023).
void SplitWorldCoord(std::int32_t world, std::int16_t& tile, std::int16_t& offset);

// Converts a double to a 32-bit integer by truncation toward zero. NaN and
// values outside the 32-bit range give INT32_MIN, as the processor's own
// conversion does, instead of undefined behaviour.
std::int32_t truncToInt32(double value);
