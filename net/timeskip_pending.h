// PENDING: the network messages of a time skip, until the multiplayer issues
// build them: the skip request to the other machines and the request to a
// plane's owner to hand it over. Each only counts its calls.
#pragma once

#include "sim/objects.h"

void SendNetSkip();
void SendRequestNetPlane(ObjectId plane, int flag);
extern int NetSkipsSent;
extern int NetPlaneRequests;
