// PENDING: the plane's destruction on flying into the ground. Complete: the
// plane is dead, its AI mode 0 and its speeds 0; the player's plane lost in
// AWACS command returns the player to the AWACS map (the kill's step).
// Missing: the wreck, the effects, the scoring and the network message of the
// plane's destruction.
#pragma once

#include "sim/objects.h"

void CrashPlane(ObjectId planeId);
