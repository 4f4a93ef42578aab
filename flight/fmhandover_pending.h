// PENDING: the player flight model's hand-over of a plane placed from
// outside (UpdatePlaneWorldPosition, CopyPlaneToFlightModel,
// LoadPlaneVelocities) is not built: the world position is the header's copy
// of the flight-model values (SyncPlanePosition), and the model keeps its own
// state and velocities.
#pragma once

#include "sim/objects.h"

// The plane's world header from its flight-model position and attitude.
void UpdatePlaneWorldPosition(ObjectId plane);
// The plane's state into the player's flight model (nothing yet).
void CopyPlaneToFlightModel(ObjectId plane);
// The plane's velocities into the player's flight model (nothing yet).
void LoadPlaneVelocities(ObjectId plane);
