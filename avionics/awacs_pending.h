// PENDING: the player camera's object when the AWACS map hands a plane back
// to the player (SetPlayerCameraObject): the plane and view 0 are only
// recorded until the camera keeps its own player object.
#pragma once

#include <cstdint>

#include "sim/objects.h"

// The player camera follows the plane, in view 0 (the cockpit).
void SetPlayerCameraObject(ObjectId plane);
extern ObjectId PlayerCameraObject;
