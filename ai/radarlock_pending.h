// PENDING: the flights' radar-lock entries (eight a flight, each naming a
// target, active or not, with a member mask) are not built. The warning
// lamps ask through this whether a plane's entry locks a target; no plane
// locks anything yet.
#pragma once

#include "sim/objects.h"

// 1 when an active radar-lock entry of the plane's flight names the target
// and has the plane's position in the flight (0-3) set in its member mask.
int IsRadarLockedBy(ObjectId plane, ObjectId target);
