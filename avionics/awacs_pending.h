// PENDING: the camera services the AWACS map calls are not built: the camera
// does not turn to a looked-at object, the player camera's object and view
// are only recorded and the smart-view director does not start.
#pragma once

#include <cstdint>

#include "sim/objects.h"

// The camera looks at the object.
void LookAtObject(ObjectId object);
// The player camera follows the plane, in view 0 (the cockpit).
void SetPlayerCameraObject(ObjectId plane);
extern ObjectId PlayerCameraObject;
// Starts the smart-view camera director when it is not running.
void StartSmartViewDirector();
