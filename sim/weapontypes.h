// The built-in weapon types as data files and the ground units see them: the
// 121 weapon keywords that files name weapon types by, and each row's name,
// class and seeker. The vehicle types reader, the turret code, the ground-unit
// store and the description-file readers read these.
// PENDING: the rest of the weapon-type row (shapes, instances, flight values,
// ranges, pictures, hit percentages) comes with the weapons-in-flight store.
#pragma once

#include <cstdint>

// Keywords 0 ("NO_WEAPON") to 120; types run from 1 to 120.
constexpr int WEAPON_KEYWORD_COUNT = 121;
extern const char* const WeaponKeywords[WEAPON_KEYWORD_COUNT];

// Weapon classes.
enum : std::uint8_t {
    WEAPON_CLASS_DECOY = 0,      // flare, chaff
    WEAPON_CLASS_AIR = 1,        // air-to-air and surface-to-air, guns, shrapnel
    WEAPON_CLASS_GROUND = 2,     // air-to-ground, pods
    WEAPON_CLASS_HEAVY = 3,      // heavy anti-ship and area SAM
    WEAPON_CLASS_SHELL = 4,      // gun shells
    WEAPON_CLASS_FUEL = 5,       // fuel tanks
};
// Seeker kinds.
enum : std::uint8_t { SEEKER_NONE = 0, SEEKER_IR = 1, SEEKER_RADAR = 2, SEEKER_LASER = 3, SEEKER_SHELL = 4 };

struct WeaponTypeRow {
    const char* name;           // the row's own name ("M61A2"); null for row 0
    std::uint8_t weaponClass;   // WEAPON_CLASS_*
    std::uint8_t seeker;        // SEEKER_*
};
extern const WeaponTypeRow WeaponTypeTable[WEAPON_KEYWORD_COUNT];

// The keyword's index (exact match, case-sensitive), or -1.
int MatchWeaponKeyword(const char* word);
// The row of a weapon type, or null outside 1-120.
const WeaponTypeRow* GetWeaponTypeRow(int weaponType);
