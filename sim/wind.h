// The level's wind, read by the flight models, the AI and the airbases.
// PENDING: SetWind (with the ground-unit store, which owns the world's wind
// speed, direction and wind-set flag) is not built; until it is, the wind
// stays calm. SetWind writes WindVector = (speed cos direction, speed sin
// direction, 0).
#pragma once

#include "core/vecmath.h"

// m/s in the flight-model world frame (north, east, down); z is always 0.
extern Vector3 WindVector;
