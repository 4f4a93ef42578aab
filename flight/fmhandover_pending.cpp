// PENDING: see fmhandover_pending.h.
#include "flight/fmhandover_pending.h"

#include "sim/wpalien.h"

// Weak definitions: any strong definition of the same function linked into the program replaces
// them; this one only copies the header position.
__attribute__((weak)) void UpdatePlaneWorldPosition(ObjectId plane) { SyncPlanePosition(plane); }
// Leaves the model's position, heading, pitch and roll as they are.
__attribute__((weak)) void CopyPlaneToFlightModel(ObjectId) {}
__attribute__((weak)) void LoadPlaneVelocities(ObjectId) {}
