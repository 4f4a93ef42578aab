/*
 * Zeroes a plane slot's damage bytes and reports no plane badly damaged; the hit and evaluation
 * hooks are empty weak definitions.
 */
#include "flight/damage_pending.h"

#include <cstring>

#include "sim/wpalien.h"

void ResetPlaneDamage(ObjectId id) {
    if (Plane* plane = GetPlaneSlot(id)) std::memset(plane->damage, 0, sizeof plane->damage);
}

int IsPlaneBadlyDamaged(ObjectId) { return 0; }

// Being weak, these empty bodies give way to any strong definition of the same name that is linked
// in.
__attribute__((weak)) void DamagePlaneSystems(ObjectId, int) {}
__attribute__((weak)) void UpdatePlaneDamage(ObjectId) {}
