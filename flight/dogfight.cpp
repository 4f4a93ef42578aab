/*
 * Measures the angle off a plane's nose as the arc cosine of the unit vector's dot product with
 * the orientation's first column.
 */
#include "flight/dogfight.h"

#include <cmath>

#include "sim/wpalien.h"

double AngleOffNose(const Plane* plane, const Vector3& vector) {
    constexpr double HALF_PI = 1.57079632679489661923;
    Vector3 unit{0.0, 0.0, 0.0};
    if (plane == nullptr || !NormaliseVector(unit, vector)) return HALF_PI;
    const double* m = plane->orientation.m;
    double dot = m[0] * unit.x + m[3] * unit.y + m[6] * unit.z;
    // The dot is clamped so that acos never sees a value pushed past 1 by rounding.
    if (dot > 1.0) dot = 1.0;
    if (dot < -1.0) dot = -1.0;
    return std::acos(dot);
}
