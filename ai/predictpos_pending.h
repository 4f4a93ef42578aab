// PENDING: the AI's position prediction along a plane's motion and turn is
// not built; the stand-in extrapolates on a straight line along the plane's
// world velocity (the turn is left out).
#pragma once

#include "core/vecmath.h"
#include "sim/objects.h"

// The plane's flight-model position (metres: north, east, down) after the
// time; out unchanged for a missing plane.
void PredictPlanePosition(ObjectId plane, double seconds, Vector3& out);
