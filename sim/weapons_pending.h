// PENDING: stand-in for the weapons-in-flight store. Here are the record's
// header and the fields the flight recorder reads (type, launcher, target,
// flags, the live list), the id lookup, and the least of the fixed store:
// 1000 records, 0 and 1 never used, 2-999 handed out lowest first, live
// weapons on a list newest first. Missing: the free ring and recycling of the
// oldest live weapon, the weapon types' display names, creation of a launched
// weapon, guidance, impact and deferred removal.
#pragma once

#include <cstdint>

#include "sim/objects.h"

constexpr int MAX_WEAPONS = 1000;
// Records 0 and 1 are the ends of the live list and never hold a weapon.
constexpr int FIRST_WEAPON_RECORD = 2;

// Weapon::flags bits.
constexpr std::uint8_t WEAPON_DEAD = 1u << 0;
constexpr std::uint8_t WEAPON_DECOYED = 1u << 1;        // target holds the decoy it chases
constexpr std::uint8_t WEAPON_IGNORED_BY_AI = 1u << 6;  // the target's AI does not react to it

// Weapon types the flight recorder tells apart.
constexpr std::uint8_t WEAPON_TYPE_CANNON = 1;
constexpr std::uint8_t WEAPON_TYPE_FLARE = 75;
constexpr std::uint8_t WEAPON_TYPE_CHAFF = 76;
constexpr std::uint8_t WEAPON_TYPE_FIRST_SHRAPNEL = 81;  // 81 and above

struct Weapon : ObjectHeader {
    std::uint8_t type = 0;      // row of the weapon types; 0 none
    Weapon* next = nullptr;     // live list, newest first
    Weapon* previous = nullptr;
    std::uint8_t flags = 0;     // WEAPON_DEAD
    ObjectId launcher = -1;     // plane, ground unit or weapon that released it
    ObjectId target = -1;       // what it homes on; -1 none
    std::uint8_t isFree = 0;    // 1 while the record holds no weapon
    Weapon* zoneNext[2] = {nullptr, nullptr};  // next weapon in the zone cell, one per zone buffer
};

// One record pointer per index (id - 5500); null while no weapon lives there.
extern Weapon* WeaponSlots[MAX_WEAPONS];
// The newest live weapon; each links to the next older one. Null when none.
extern Weapon* WeaponList;

// The weapon of an id in 5500-6499, or null.
Weapon* GetWeapon(ObjectId id);
// Empties the store (every record free, ids 5500 + index, class MISSILE).
void ResetWeapons();
// The lowest free record, cleared, on the front of the live list; null when
// all 998 are live (the store proper recycles the oldest live one instead).
Weapon* AllocWeapon();
// Takes the weapon off the live list and frees its record.
void DeleteWeapon(Weapon* weapon);
// The name of a weapon type's row ("AIM120C"); "" outside the table.
const char* GetWeaponTypeName(std::uint8_t type);
