// PENDING: stand-in for the aircraft systems' damage. Missing: the damage
// evaluation, failures and the damage flags; the reset clears the bytes and
// no plane counts as badly damaged.
#pragma once

#include "sim/objects.h"

// Clears the plane's 32 system damage bytes.
void ResetPlaneDamage(ObjectId plane);

// 1 when a system's damage is above its limit; 0 for a missing plane (always 0 here).
int IsPlaneBadlyDamaged(ObjectId plane);
// The damage of a plane of an abstract flight (no systems are hit here).
void DamagePlaneSystems(ObjectId plane, int damage);
// The per-pass damage evaluation of a live plane (nothing here).
void UpdatePlaneDamage(ObjectId plane);
