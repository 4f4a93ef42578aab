// The vehicle types table ("GBV" types: vehicles, air-defence units, trains
// and ships), read from "gbvtypes.txt" with the level data after the turret
// types. Ground units carry their row as `unitType`; the store, the groups,
// the readers of the description files and the drawing read it.
#pragma once

#include <cstdint>

struct Turret;

// Vehicle type roles.
enum : std::uint8_t { GBV_UNARMED = 0, GBV_SURFACE_TO_AIR = 1, GBV_SURFACE_TO_SURFACE = 2, GBV_ALL_ROLES = 3 };
// Unit types from this row on are ships; type 9 is the train; the shape of
// type 8 shows its allegiance.
constexpr std::uint8_t FIRST_SHIP_TYPE = 32;
constexpr std::uint8_t TRAIN_UNIT_TYPE = 9;
constexpr std::uint8_t ALLEGIANCE_SHAPE_TYPE = 8;

constexpr int GBV_NAME_SIZE = 255;
// Most rows a table can have (unit types are bytes).
constexpr int MAX_GBV_TYPES = 256;

struct GBVType {
    char name[GBV_NAME_SIZE];  // also the name of the type's shape template
    std::uint8_t role;         // GBV_*
    std::int16_t handling;     // steering value of the ground-vehicle driving
    std::int16_t maxSpeed;     // world units per tick, from the file's km/h
    std::int32_t typeValue;    // kept from the file, not read by the simulation
    std::int16_t detectRange;
    std::uint8_t turretCount;
    Turret* turretTemplates;   // turretCount templates (weaponType and turretKind only); null without turrets
};

// The rows (NUM_GBV_TYPES of them); null before the file is read.
extern GBVType* GBVTypes;
// Rows allocated by NUM_GBV_TYPES.
extern int NumGBVTypes;

// Reads the file at path; count = the GBV lines read; returns 1. Fatal errors:
// "ERROR: Unable to find flat shape desc file - %s", "ERROR: Unable to open
// flat shape desc file - %s", "unable to alloc gbv list [%d]", "unable to
// alloc turret list [%d]", "Unable to match gbv role %s", "Unable to match
// weapon %s"; and the counts the file must keep, each with the file and line:
// "GBV beyond NUM_GBV_TYPES in %s at line %d", "TURRET beyond NUM_TURRETS in
// %s at line %d", "%s before GBV in %s at line %d" (NUM_TURRETS, TURRET),
// "GBV before NUM_GBV_TYPES in %s at line %d".
int ReadGBVTypes(const char* path, int* count);
// Allocates n zeroed rows in place of any table (fatal "unable to alloc gbv
// list [%d]" for n below 0 or above MAX_GBV_TYPES).
void AllocGBVTypes(int n);
// Releases the rows and their turret templates (exit clean-up).
void FreeGBVTypes();
// The row of a unit type, or null when the table has no such row.
const GBVType* GetGBVType(int unitType);
// The role of a unit type's row; GBV_UNARMED for a type the table lacks.
std::uint8_t GetGBVTypeRole(std::uint8_t unitType);
// km/h to world units per tick, truncated: 36 km/h gives 20.
std::int16_t GBVSpeedFromKmh(double kmh);
