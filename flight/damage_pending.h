// PENDING: stand-in for the aircraft systems' damage. Missing: the damage
// evaluation, failures and the damage flags; the reset clears the bytes.
#pragma once

#include "sim/objects.h"

// Clears the plane's 32 system damage bytes.
void ResetPlaneDamage(ObjectId plane);
