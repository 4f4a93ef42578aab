// PENDING: stand-ins for the services the plane receiver calls that are not
// built: the radar-lock and ground-threat warnings, and the tanker contact
// and disconnection.
#pragma once

#include <cstdint>

#include "sim/objects.h"

// A radar of the emitter holds the target: the warning receiver entry, the
// flight's warning call and the last emitter.
void WarnRadarLock(ObjectId target, ObjectId emitter);
// The emitter's lock on the target is gone.
void ClearRadarLock(ObjectId target, ObjectId emitter);
// A ground unit threatens the plane.
void WarnGroundThreat(ObjectId plane, ObjectId gbased);
// The plane makes contact with its tanker.
void ConnectReceiver(ObjectId plane);
// The plane leaves the tanker.
void DisconnectReceiver(ObjectId tanker, ObjectId plane);
