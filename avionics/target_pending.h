// PENDING: target selection and identification are not built. The current
// target's identifier is here (-1 none) with the per-frame steps and the
// reset the cockpit pass calls, which do nothing beyond the reset's -1.
#pragma once

#include "sim/objects.h"

extern ObjectId CurrentTarget;

void ResetTargetState();
void UpdateCurrentTarget();
void UpdateShootTarget();
// The plane identified as the nearest tanker, or -1.
ObjectId FindNearestTanker();
