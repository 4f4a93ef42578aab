// Air-combat geometry of the flight models and the avionics. Here: the angle
// of a direction off a plane's nose.
#pragma once

#include "core/vecmath.h"

struct Plane;

// The angle (0 to pi radians) between the plane's nose, the first column of
// its body-to-world orientation, and the vector (flight-model north, east,
// down). A zero vector, or no plane, gives pi / 2.
double AngleOffNose(const Plane* plane, const Vector3& vector);
