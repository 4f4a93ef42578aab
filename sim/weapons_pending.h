// PENDING: stand-in for the weapons-in-flight store. Only the record's header
// and the id lookup are here; the fixed 1000-slot array with its free ring and
// live list, the weapon types, guidance and impact are missing.
#pragma once

#include <cstdint>

#include "sim/objects.h"

constexpr int MAX_WEAPONS = 1000;

struct Weapon : ObjectHeader {
    std::uint8_t type = 0;      // row of the weapon types; 0 none
    ObjectId launcher = -1;     // plane, ground unit or weapon that released it
    ObjectId target = -1;       // what it homes on; -1 none
};

// One record pointer per index (id - 5500); null while no weapon lives there.
extern Weapon* WeaponSlots[MAX_WEAPONS];

// The weapon of an id in 5500-6499, or null.
Weapon* GetWeapon(ObjectId id);
