// PENDING: stand-in for the weapons-in-flight store. Only the record's header
// and the id lookup are here; the fixed 1000-slot array with its free ring and
// live list, the weapon types, guidance and impact are missing.
#pragma once

#include "sim/objects.h"

constexpr int MAX_WEAPONS = 1000;

struct Weapon : ObjectHeader {};

// One record pointer per index (id - 5500); null while no weapon lives there.
extern Weapon* WeaponSlots[MAX_WEAPONS];

// The weapon of an id in 5500-6499, or null.
Weapon* GetWeapon(ObjectId id);
