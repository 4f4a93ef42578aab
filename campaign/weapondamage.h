// The weapon damage table: how much damage, in percent, one weapon of each
// type does to each category of target. Every hit of the full simulation and
// of the abstract fights reads it through GetWeaponDamage. The debris rows
// (weapon types 81-120) are overwritten from the collision data file when it
// is read; ResetWeaponDamageTable puts the built-in values back.
#pragma once

#include <array>
#include <cstdint>

#include "sim/weapontypes.h"

constexpr int DAMAGE_CATEGORIES = 11;
constexpr int WEAPON_DAMAGE_ROWS = WEAPON_TYPE_ROWS;  // weapon types 0-120
constexpr int FIRST_DEBRIS_DAMAGE_ROW = 81;           // rows 81-120 come from the collision data
constexpr int LAST_DEBRIS_DAMAGE_ROW = WEAPON_DAMAGE_ROWS - 1;

// Target categories (the table's columns).
enum : std::uint8_t {
    DAMAGE_HEAVY_PLANE = 0,      // bombers, transports, tankers, AWACS, airliners
    DAMAGE_PLANE = 1,            // every other aircraft
    DAMAGE_STATIC_OTHER = 2,     // static elements not listed below
    DAMAGE_STATIC_HARD = 3,
    DAMAGE_STATIC_SOFT = 4,
    DAMAGE_WARSHIP = 5,          // ship unit types 32-37 and 39-49
    DAMAGE_SHIP = 6,             // other ships
    DAMAGE_STATIC_52 = 7,
    DAMAGE_STATIC_46_51 = 8,
    DAMAGE_ARMOUR = 9,           // ground unit types 0, 2, 4, 5, 15, 25, 26
    DAMAGE_GROUND = 10,          // other ground units
};
// Category 0 also takes static element kinds outside 1-81.
constexpr std::uint8_t DAMAGE_STATIC_NONE = DAMAGE_HEAVY_PLANE;

// Percent damage per [weapon type][category]; rows 81-120 may be replaced
// by SetDebrisDamageRow.
using WeaponDamageRow = std::array<std::uint8_t, DAMAGE_CATEGORIES>;
extern std::array<WeaponDamageRow, WEAPON_DAMAGE_ROWS> WeaponDamageTable;

// The column of a target of an object class (0-5) and type (aircraft type,
// unit type or static element kind); -1 for a class above 5, which takes no
// damage.
int GetDamageCategory(std::uint8_t objectClass, int objectType);

// Percent damage one weapon of the type does to the object; 0 for an object
// class above 5 and for a weapon type outside 0-120.
int GetWeaponDamage(std::uint8_t objectClass, int objectType, std::uint8_t weaponType);

// Replaces the eleven damage values of a debris row (81-120); false, and
// nothing changed, for any other weapon type. The collision data reader calls
// it for each debris type it reads.
bool SetDebrisDamageRow(int weaponType, const WeaponDamageRow& values);

// Puts every row back to its built-in values (rows 100-120, which only the
// collision data fills, become 0).
void ResetWeaponDamageTable();

// The air-combat rating of each aircraft type (rows of the aircraft list);
// 0 for a type past the list.
constexpr int AIR_COMBAT_RATED_TYPES = 66;
extern const std::array<std::uint8_t, AIR_COMBAT_RATED_TYPES> AirCombatRatings;
int GetAirCombatRating(int planeType);

// One exchange of the abstract air combat: 1 when the attacking type wins.
// The combat results table's row is a die of NextRandom() % 6, its column the
// rating difference (attacker - defender): below -11, -11..-7, -6..-3,
// -2..2, 3..6, 7..11, 12 and more.
int ResolveAirCombat(int attackerType, int defenderType);
// The column of a rating difference (0-6).
int AirCombatColumn(int ratingDifference);
