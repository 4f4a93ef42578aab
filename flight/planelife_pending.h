// PENDING: IsInViewEnvelope, the visual envelope that the plane store's state
// changes call (least form: the point lies within the radius of the plane,
// horizontally). The ejection seat's start is flight/fmeject.h's. The
// player's flight-model reset on a new plane is flight/fmhandover.h's.
#pragma once

#include "core/vecmath.h"
#include "flight/fmhandover.h"  // ResetPlayerFlightModel
#include "sim/objects.h"

// 1 when the plane can see the point (metres: north, east, down) within radius.
int IsInViewEnvelope(ObjectId plane, const Vector3& point, double radius);
