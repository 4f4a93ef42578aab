// Missile evasion geometry: whether a weapon's range to a plane is opening.
// Read by the AI's evasion and by the weapons pass's incoming-missile links.
// Game thread only.
#pragma once

struct Plane;
struct Weapon;

// The weapon's position (world units into flight-model metres) and velocity
// (speed x 0.515 along its heading and flight-path angle) against the plane's
// flight-model position and world velocity: true when
// (plane position - weapon position) . (plane velocity - weapon velocity) > 0.
bool IsRangeOpening(const Plane* plane, const Weapon* weapon);
// The same dot product (m2/s): above 0 opening, below 0 closing.
double RangeRateProduct(const Plane* plane, const Weapon* weapon);
