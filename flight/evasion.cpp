#include "flight/evasion.h"

#include <cmath>

#include "sim/weapons.h"
#include "sim/wpalien.h"

double RangeRateProduct(const Plane* plane, const Weapon* weapon) {
    // World x east, y down, z north into (north, east, down) metres.
    const double wx = weapon->pos.z * WORLD_UNITS_TO_METRES;
    const double wy = weapon->pos.x * WORLD_UNITS_TO_METRES;
    const double wz = weapon->pos.y * WORLD_UNITS_TO_METRES;
    const double h = static_cast<Angle>(weapon->heading) * ANGLE_TO_RADIANS;
    // Header pitch is positive nose down: the flight-path angle is its negative.
    const double p = -static_cast<std::int16_t>(weapon->pitch) * ANGLE_TO_RADIANS;
    const double v = weapon->speed * 0.515;
    const double vx = v * std::cos(h) * std::cos(p), vy = v * std::sin(h) * std::cos(p), vz = -v * std::sin(p);
    const Vector3& pp = plane->fmPosition;
    const Vector3& pv = plane->fmWorldVelocity;
    return (pp.x - wx) * (pv.x - vx) + (pp.y - wy) * (pv.y - vy) + (pp.z - wz) * (pv.z - vz);
}

bool IsRangeOpening(const Plane* plane, const Weapon* weapon) { return RangeRateProduct(plane, weapon) > 0.0; }
