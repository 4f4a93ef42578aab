// PENDING: stand-in for the aircraft systems' damage. Missing: the damage
// evaluation, failures and the damage flags; the reset clears the bytes and
// no plane counts as badly damaged.
#pragma once

#include "sim/objects.h"

// Clears the plane's 32 system damage bytes.
void ResetPlaneDamage(ObjectId plane);

// 1 when a system's damage is above its limit; 0 for a missing plane (always 0 here).
int IsPlaneBadlyDamaged(ObjectId plane);
