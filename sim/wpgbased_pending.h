// PENDING: stand-in for the ground-unit store (module wpgbased) and the
// vehicle types file. Only what the identifier lookups and plane queries read
// is here: a slot table that the store fills, the record's leading fields and
// the unit type's role. Missing: allocation, creation, reset, the per-frame
// update, hits, turrets and the "gbvtypes.txt" reader.
#pragma once

#include <cstdint>

#include "core/vecmath.h"
#include "sim/objects.h"

constexpr int MAX_GBASED = 1500;

// GBased status bits.
constexpr std::uint8_t GBASED_DESTROYED = 0x01;
constexpr std::uint8_t GBASED_FREE = 0x02;

struct GBased : ObjectHeader {
    std::uint8_t status;    // GBASED_DESTROYED, GBASED_FREE
    std::int16_t group;     // ground group id; -1 none
    std::uint8_t unitType;  // row of the vehicle types table
};

// "gblookup": one record pointer per slot (id - 4000); null while not built.
extern GBased* GBasedSlots[MAX_GBASED];

// The unit of a ground-unit id, or null when out of range, not built or free.
GBased* GetGBased(ObjectId id);
void SetGBasedIncomingMissile(ObjectId id, Weapon* weapon);
void ClearGBasedIncomingMissile(ObjectId id, Weapon* weapon);

// Vehicle type roles.
enum : std::uint8_t { GBV_UNARMED = 0, GBV_SURFACE_TO_AIR = 1, GBV_SURFACE_TO_SURFACE = 2, GBV_ALL_ROLES = 3 };
// Unit types from this row on are ships.
constexpr std::uint8_t FIRST_SHIP_TYPE = 32;
// PENDING: the role of a vehicle type row; GBV_UNARMED until the types file is read.
std::uint8_t GetGBVTypeRole(std::uint8_t unitType);

// The level's wind in the flight-model world frame (north, east, down), m/s;
// z is always 0. Read by the flight models, the AI and the airbases.
// PENDING: SetWind (which copies the world's wind speed and direction, sets
// the wind-set flag and writes this vector as (speed cos direction, speed sin
// direction, 0)) is not built; until it is, the wind stays calm.
extern Vector3 WindVector;
