// PENDING: see target_pending.h.
#include "avionics/target_pending.h"

ObjectId CurrentTarget = -1;

// Weak definitions: a non-weak definition of the same function linked into the program takes their
// place.
__attribute__((weak)) void ResetTargetState() { CurrentTarget = -1; }
__attribute__((weak)) void UpdateCurrentTarget() {}
__attribute__((weak)) void UpdateShootTarget() {}
__attribute__((weak)) ObjectId FindNearestTanker() { return -1; }
