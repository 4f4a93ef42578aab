// PENDING: the flight AI's detection of one plane by another (radar, emissions
// and the contact reports it keeps). Least form: 0 (not detected) for a target
// that is missing, free or on the ground, else 2 (radar contact).
#pragma once

#include "sim/objects.h"

// 0 none, 1 lost, 2 radar contact, 3 emissions only.
int DetectPlane(ObjectId observer, ObjectId target);

// PENDING: the radar cross-section of a plane in its present state: the
// stores, the bay doors and the aspect do not change it yet; its type's base
// cross-section, 0 for an id GetPlane refuses.
double GetPlaneRCS(ObjectId plane);
