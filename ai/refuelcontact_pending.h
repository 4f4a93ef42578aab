// PENDING: the tanker code's refuelling contact is not built: no plane is
// ever hooked up to a tanker, and the contact point (GetContactTarget) is
// the boom's alone, whatever hose the receiver was given.
#pragma once

#include "core/vecmath.h"
#include "sim/objects.h"

// 1 while the plane is hooked up to its tanker (set when the contact is made,
// cleared when it disconnects).
int IsRefuelContactMade(ObjectId plane);
// The point (flight-model metres) where the receiver's centre must be for
// its receptacle to meet the tanker's boom: the boom point turned by the
// tanker's attitude, minus the receiver type's probeOffset turned the same
// way. False (out not written) when either plane is missing.
bool GetContactTarget(Vector3& out, ObjectId tanker, ObjectId plane);
