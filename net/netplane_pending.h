// PENDING: the plane-status message the general flight model sends on
// touchdown and lift-off. Missing: the message itself; nothing is sent.
#pragma once

#include "sim/objects.h"

// The plane's status (gear, ground contact) to the other machines.
void SendNetPlaneStatus(ObjectId plane);
// Calls of SendNetPlaneStatus so far (tests count the sends).
extern int NetPlaneStatusCalls;
