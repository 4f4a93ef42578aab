// PENDING: the current camera record's eye position, which the radio measures
// overheard calls from when the player has no plane. The camera records and
// their update are not built: the eye stays where the last writer put it.
#pragma once

#include "core/fixmath.h"

// The current camera's eye in world units (x east, y down, z north).
extern IntVector CameraEye;
