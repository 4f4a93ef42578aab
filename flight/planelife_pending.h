// PENDING: the flight-model services that the plane store's state changes
// call: the visual envelope (least form: the point lies within the radius of
// the plane, horizontally) and the ejection seat's model (nothing). The
// player's flight-model reset on a new plane is flight/timeskip_pending.h's.
#pragma once

#include "core/vecmath.h"
#include "flight/timeskip_pending.h"  // ResetPlayerFlightModel
#include "sim/objects.h"

// 1 when the plane can see the point (metres: north, east, down) within radius.
int IsInViewEnvelope(ObjectId plane, const Vector3& point, double radius);
void StartEjection();
