/*
 * Keeps 1000 weapon records in which WeaponSlots marks the live ones and WeaponList links them
 * newest first. AllocWeapon takes the lowest empty slot from record 2 up, clears the record and
 * puts it at the front of the list; DeleteWeapon unlinks it and empties its slot. ResetWeapons
 * must run before use.
 */
#include "sim/weapons_pending.h"

#include "sim/weapontypes.h"

Weapon* WeaponSlots[MAX_WEAPONS] = {};
Weapon* WeaponList = nullptr;

namespace {
Weapon WeaponRecords[MAX_WEAPONS];
}  // namespace

Weapon* GetWeapon(ObjectId id) {
    // Both bounds are inclusive; an id in range with no live weapon gives the null slot.
    if (id < FIRST_WEAPON_ID || id > LAST_WEAPON_ID) return nullptr;
    return WeaponSlots[id - FIRST_WEAPON_ID];
}

void ResetWeapons() {
    WeaponList = nullptr;
    for (int i = 0; i < MAX_WEAPONS; ++i) {
        WeaponRecords[i] = Weapon{};
        WeaponRecords[i].id = static_cast<ObjectId>(FIRST_WEAPON_ID + i);
        WeaponRecords[i].objectClass = OBJECT_MISSILE;
        WeaponRecords[i].isFree = 1;
        WeaponSlots[i] = nullptr;
    }
}

Weapon* AllocWeapon() {
    for (int i = FIRST_WEAPON_RECORD; i < MAX_WEAPONS; ++i) {
        Weapon& weapon = WeaponRecords[i];
        // A record is free while its slot is null; records 0 and 1 are never scanned.
        if (WeaponSlots[i]) continue;
        weapon = Weapon{};
        weapon.id = static_cast<ObjectId>(FIRST_WEAPON_ID + i);
        weapon.objectClass = OBJECT_MISSILE;
        weapon.shape = -1;
        weapon.next = WeaponList;
        if (WeaponList) WeaponList->previous = &weapon;
        WeaponList = &weapon;
        WeaponSlots[i] = &weapon;
        return &weapon;
    }
    return nullptr;
}

void DeleteWeapon(Weapon* weapon) {
    if (!weapon || weapon->isFree) return;
    int index = weapon->id - FIRST_WEAPON_ID;
    // A record whose slot does not point at it is left alone, so a pointer kept after deletion
    // cannot unlink a list it is not on.
    if (index < 0 || index >= MAX_WEAPONS || WeaponSlots[index] != weapon) return;
    if (weapon->previous) weapon->previous->next = weapon->next;
    else WeaponList = weapon->next;
    if (weapon->next) weapon->next->previous = weapon->previous;
    weapon->next = weapon->previous = nullptr;
    weapon->isFree = 1;
    WeaponSlots[index] = nullptr;
}

const char* GetWeaponTypeName(std::uint8_t type) {
    const WeaponTypeRow* row = GetWeaponTypeRow(type);
    return row && row->name ? row->name : "";
}
