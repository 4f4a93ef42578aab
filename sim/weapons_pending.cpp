#include "sim/weapons_pending.h"

Weapon* WeaponSlots[MAX_WEAPONS] = {};

Weapon* GetWeapon(ObjectId id) {
    if (id < FIRST_WEAPON_ID || id > LAST_WEAPON_ID) return nullptr;
    return WeaponSlots[id - FIRST_WEAPON_ID];
}
