// Double-precision vector and matrix maths and the metre / tile conversions.
#include "core/vecmath.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "core/fatal.h"

namespace {

// Smallest length that still has a direction.
constexpr double MIN_DIRECTION_LENGTH = 1e-6;

// Largest exponent b ln a whose exp() is still finite in every case we allow.
constexpr double POW_EXPONENT_LIMIT = 706.0;

// Beyond this magnitude WrapAngle reduces with fmod first, so that a wild
// input cannot keep the stepping loop busy (or, for a huge value whose steps
// no longer change it, loop forever). Game angles are never near it.
constexpr double WRAP_STEP_LIMIT = 1024.0;

}  // namespace

double Square(double x) { return x * x; }

double Cube(double x) { return x * x * x; }

double Hypot(double a, double b) { return std::sqrt(a * a + b * b); }

double AbsDouble(double x) { return x > 0.0 ? x : -x; }

double SignDouble(double x) { return x < 0.0 ? -1.0 : 1.0; }

// Non-positive bases return 0 rather than NaN. Otherwise a^b is found as exp(b ln a), so the
// exponent can be tested before exp can overflow. For example, a = 2 and b = 10 give e ≈ 6.93 and
// a result of about 1024.
double PowChecked(double a, double b) {
    if (a <= 0.0) {
        return 0.0;
    }
    const double e = b * std::log(a);
    if (e > POW_EXPONENT_LIMIT) {
        // The two diagnostic words show the caller's return address, high and
        // low halves, so the log points at the call that overflowed.
        const auto caller = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
        const auto wide = static_cast<std::uint64_t>(caller);
        FatalError("power overflow error a %lf b %lf eip=%lx:%lx", a, b,
                   static_cast<unsigned long>(wide >> 32),
                   static_cast<unsigned long>(wide & 0xFFFFFFFFu));
        return 0.0;
    }
    return std::exp(e);
}

// Any finite x is brought into (-WRAP_PI, WRAP_PI], with the upper end included and the lower end
// excluded. NaN or an infinity gives NaN. An x just above WRAP_PI loses one WRAP_TWO_PI step and
// lands just above -WRAP_PI.
double WrapAngle(double x) {
    if (!std::isfinite(x)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    if (std::fabs(x) > WRAP_STEP_LIMIT) {
        // fmod keeps the sign of x, so the two loops below still finish the reduction into range.
        x = std::fmod(x, WRAP_TWO_PI);
    }
    while (x > WRAP_PI) {
        x -= WRAP_TWO_PI;
    }
    while (x <= -WRAP_PI) {
        x += WRAP_TWO_PI;
    }
    return x;
}

void ClampDouble(double& value, double low, double high) {
    // The test is negated so that a NaN value also becomes low. If low is above high, the second
    // test wins and the result is high.
    if (!(value >= low)) {
        value = low;
    }
    if (value > high) {
        value = high;
    }
}

void ClampDoubleLow(double& value, double low) {
    if (value < low) {
        value = low;
    }
}

void ClampDoubleHigh(double& value, double high) {
    if (value > high) {
        value = high;
    }
}

// Whole multiples of d = high - low are added or taken away until value is inside. Values already
// inside, both ends included, are left as they are. With low 0 and high 10, 23 becomes 3 and 30
// becomes 10, not 0. When d is 0 the result is low, which avoids dividing by zero.
void WrapDouble(double& value, double low, double high) {
    const double d = high - low;
    const double v = value;
    if (v > high) {
        value = d == 0.0 ? low : v - d * std::ceil((v - high) / d);
    } else if (v < low) {
        value = d == 0.0 ? low : v + d * std::ceil((low - v) / d);
    }
}

void CopyVector(Vector3& out, const Vector3& a) { out = a; }

void AddVector(Vector3& out, const Vector3& a, const Vector3& b) {
    out = Vector3{a.x + b.x, a.y + b.y, a.z + b.z};
}

void SubVector(Vector3& out, const Vector3& a, const Vector3& b) {
    out = Vector3{a.x - b.x, a.y - b.y, a.z - b.z};
}

void ScaleVector(Vector3& out, const Vector3& a, double k) {
    out = Vector3{k * a.x, k * a.y, k * a.z};
}

void AddScaledVector(Vector3& out, const Vector3& a, double k) {
    // This adds k * a to out's own value rather than overwriting out, so repeated calls sum up.
    // The new vector is built before it is stored, so a may be out itself.
    out = Vector3{out.x + k * a.x, out.y + k * a.y, out.z + k * a.z};
}

double DotProduct(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// out is written one component at a time and later components read a and b again, so out must be a
// different object from a and from b.
void CrossProduct(Vector3& out, const Vector3& a, const Vector3& b) {
    out.x = a.y * b.z - a.z * b.y;
    out.y = a.z * b.x - a.x * b.z;
    out.z = a.x * b.y - a.y * b.x;
}

// Swapping the operands gives b × a, which is -(a × b).
void ReverseCrossProduct(Vector3& out, const Vector3& a, const Vector3& b) { CrossProduct(out, b, a); }

double VectorLengthSquared(const Vector3& a) { return a.x * a.x + a.y * a.y + a.z * a.z; }

double VectorLength(const Vector3& a) { return std::sqrt(VectorLengthSquared(a)); }

double DistanceSquared3D(const Vector3& a, const Vector3& b) {
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    const double dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

double DistanceSquared2D(const Vector3& a, const Vector3& b) {
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    return dx * dx + dy * dy;
}

double Distance2D(const Vector3& a, const Vector3& b) {
    // The > 0 test also turns a NaN square into 0 instead of passing it to sqrt.
    const double square = DistanceSquared2D(a, b);
    return square > 0.0 ? std::sqrt(square) : 0.0;
}

int NormaliseVector(Vector3& out, const Vector3& a) {
    const double length = VectorLength(a);
    // The negated test rejects NaN lengths as well as short ones. On failure out is not touched.
    if (!(length >= MIN_DIRECTION_LENGTH)) {
        return 0;
    }
    out = Vector3{a.x / length, a.y / length, a.z / length};
    return 1;
}

void ProjectOntoDirection(Vector3& out, const Vector3& a, const Vector3& b) {
    Vector3 u;
    if (!NormaliseVector(u, a)) {
        out = Vector3{0.0, 0.0, 0.0};
        return;
    }
    // The result is (u·b)u, the part of b lying along a. If a has no direction, the result is the
    // zero vector.
    ScaleVector(out, u, DotProduct(u, b));
}

void RemoveComponent(Vector3& out, const Vector3& a, const Vector3& b) {
    Vector3 along;
    ProjectOntoDirection(along, a, b);
    // What is left is b with its part along a removed, so the result is perpendicular to a.
    SubVector(out, b, along);
}

double AngleBetweenUnitVectors(const Vector3& a, const Vector3& b) {
    const double d = DotProduct(a, b);
    // Any d outside [-1, 1], whether from rounding, non-unit inputs or NaN, returns 0 instead of
    // reaching acos.
    if (d >= -1.0 && d <= 1.0) {
        return std::acos(d);
    }
    return 0.0;
}

double AngleBetweenVectors(const Vector3& a, const Vector3& b) {
    Vector3 ua;
    Vector3 ub;
    if (!NormaliseVector(ua, a) || !NormaliseVector(ub, b)) {
        return 0.0;
    }
    return AngleBetweenUnitVectors(ua, ub);
}

void MatrixMulVector(Vector3& out, const Vector3& v, const Matrix3& m) {
    // Working from a copy of v lets out and v be the same vector.
    const Vector3 in = v;
    out.x = m.m[0] * in.x + m.m[1] * in.y + m.m[2] * in.z;
    out.y = m.m[3] * in.x + m.m[4] * in.y + m.m[5] * in.z;
    out.z = m.m[6] * in.x + m.m[7] * in.y + m.m[8] * in.z;
}

void TransposeMulVector(Vector3& out, const Vector3& v, const Matrix3& m) {
    // This multiplies by the columns of m, that is by its transpose. For a rotation matrix that is
    // the inverse rotation.
    const Vector3 in = v;
    out.x = m.m[0] * in.x + m.m[3] * in.y + m.m[6] * in.z;
    out.y = m.m[1] * in.x + m.m[4] * in.y + m.m[7] * in.z;
    out.z = m.m[2] * in.x + m.m[5] * in.y + m.m[8] * in.z;
}

// m is used row-major, as in MatrixMulVector, and holds Rz(heading)·Ry(pitch)·Rx(roll). Its first
// column is (cos h cos p, sin h cos p, -sin p).
void MakeRotationMatrix(Matrix3& m, double heading, double pitch, double roll) {
    const double sp = std::sin(heading), cp = std::cos(heading);  // psi
    const double st = std::sin(pitch), ct = std::cos(pitch);      // theta
    const double sf = std::sin(roll), cf = std::cos(roll);        // phi
    m.m[0] = cp * ct;
    m.m[1] = sf * cp * st - sp * cf;
    m.m[2] = cf * cp * st + sp * sf;
    m.m[3] = sp * ct;
    m.m[4] = sf * st * sp + cp * cf;
    m.m[5] = cf * st * sp - cp * sf;
    m.m[6] = -st;
    m.m[7] = ct * sf;
    m.m[8] = ct * cf;
}

// There is no roll term and m[5] is always 0. With pitch 0 the result equals MakeRotationMatrix(m,
// heading, 0, 0).
void MakePitchHeadingMatrix(Matrix3& m, double pitch, double heading) {
    const double st = std::sin(pitch), ct = std::cos(pitch);
    const double sp = std::sin(heading), cp = std::cos(heading);
    m.m[0] = ct * cp;
    m.m[1] = -ct * sp;
    m.m[2] = -st;
    m.m[3] = sp;
    m.m[4] = cp;
    m.m[5] = 0.0;
    m.m[6] = st * cp;
    m.m[7] = -st * sp;
    m.m[8] = ct;
}

// Truncation is toward zero: 3.9 gives 3 and -3.9 gives -3. Any value out of range, and NaN, gives
// INT32_MIN.
std::int32_t truncToInt32(double value) {
    // The open bounds keep every value that truncates into range and reject
    // NaN (both comparisons fail).
    if (value > -2147483649.0 && value < 2147483648.0) {
        return static_cast<std::int32_t>(value);
    }
    return std::numeric_limits<std::int32_t>::min();
}

double TileCentreToMetres(std::int16_t tile) {
    // The tile's start is moved on by half a tile, in eight-feet units, so the result is the
    // tile's centre in metres.
    const std::int32_t units = static_cast<std::int32_t>(tile) * TILE_EIGHT_FEET + TILE_EIGHT_FEET / 2;
    return static_cast<double>(units) * EIGHT_FEET_IN_METRES;
}

std::int16_t MetresToTile(double metres) {
    // Truncation is toward zero, so a point half a tile below zero gives tile 0, while
    // MetresToTileOffset floors it to -1.
    const std::int32_t tile = truncToInt32(metres * METRES_TO_EIGHT_FEET / TILE_EIGHT_FEET);
    return static_cast<std::int16_t>(tile);
}

void MetresToTileOffset(double metres, std::int32_t& tile, std::int32_t& offset) {
    const std::int32_t units = truncToInt32(metres * METRES_TO_EIGHT_FEET);
    // The arithmetic shift floors, so units -1 give tile -1 and offset 2047. The offset always
    // stays in [0, 2047]. The unsigned shift avoids left-shifting a negative signed value.
    tile = units >> 11;
    offset = units - static_cast<std::int32_t>(static_cast<std::uint32_t>(tile) << 11);
}

void SplitWorldCoord(std::int32_t world, std::int16_t& tile, std::int16_t& offset) {
    // The shift by 8 floors away the lowest 8 bits, and a further shift by 11 picks the tile. The
    // offset is measured from the tile's centre using TILE_EIGHT_FEET, so it can be negative.
    const std::int32_t eightFeet = world >> 8;
    const std::int32_t t = eightFeet >> 11;
    tile = static_cast<std::int16_t>(t);
    offset = static_cast<std::int16_t>(eightFeet - (t * TILE_EIGHT_FEET + TILE_EIGHT_FEET / 2));
}
