// PENDING: the flight-model services that the plane store's state changes
// call: the visual envelope (least form: the point lies within the radius of
// the plane, horizontally), the player's flight-model reset on a new plane
// and the ejection seat's model (both do nothing).
#pragma once

#include "core/vecmath.h"
#include "sim/objects.h"

// 1 when the plane can see the point (metres: north, east, down) within radius.
int IsInViewEnvelope(ObjectId plane, const Vector3& point, double radius);
void ResetPlayerFlightModel();
void StartEjection();
