// PENDING: the tanker code's refuelling contact is not built: no plane is
// ever hooked up to a tanker.
#pragma once

#include "sim/objects.h"

// 1 while the plane is hooked up to its tanker (set when the contact is made,
// cleared when it disconnects).
int IsRefuelContactMade(ObjectId plane);
