// Turret kinds of ground-unit and ship weapon mounts and their file
// "turrets.txt": how each kind searches, waits, turns and how many rounds it
// starts with. Read with the level data (and by the campaign mission loader);
// the ground-unit store asks it when it builds a unit's turrets.
#pragma once

#include <cstdint>

struct Turret;

constexpr int NUM_TURRET_KINDS = 8;
// Kind numbers, in the order of the file's kind names.
enum : std::uint8_t {
    TURRET_CANNON = 0,
    TURRET_SHELL = 1,
    TURRET_UNGUIDED_ROCKET = 2,
    TURRET_GUIDED_ROCKET = 3,
    TURRET_SAM = 4,
    TURRET_SA6 = 5,
    TURRET_SA11 = 6,
    TURRET_SA17 = 7,
};
extern const char* const TurretKindNames[NUM_TURRET_KINDS];

struct TurretType {
    std::uint8_t kind;
    std::int32_t altitudeMin, altitudeMax;   // target altitudes
    std::int16_t elevationMin, elevationMax; // binary angles
    std::uint8_t freeTraverse;
    std::int16_t traverse;
    std::int16_t initRounds;
    std::int16_t reloadTime;                 // game ticks between shots
    std::int16_t turnRate;                   // 0 in the file becomes 200
    std::int16_t searchDelay;                // game ticks between target searches
    std::int16_t sightToFiringDelay;         // seconds
};
// One record per kind; all zero until the file is read.
extern TurretType TurretTypes[NUM_TURRET_KINDS];

// Reads the file (the path FindDataFile gave): fatal "ERROR: Unable to find
// %s" / "ERROR: Unable to open %s", "Unable to match turret type %s", "Turret
// type count exceed in turrets.txt" at the tenth END, "Error in turrets.txt
// error %s at line %hd" for the parser's errors, and a value line before any
// DEFTURRET "%s before DEFTURRET in turrets.txt at line %d".
void ReadTurretTypes(const char* path);
// The record of a kind (fatal "Unable to match turret type %d").
TurretType* GetTurretType(int kind);
// The turret kind of a weapon type (fatal "%s failed in GetTurretTypeFromWeaponType").
std::uint8_t GetTurretTypeFromWeaponType(int weaponType);
// The kind of a weapon type, or -1 when the type has no turret kind.
int TurretKindOfWeapon(int weaponType);
// A zeroed array of count turret records (AllocMem; FreeMem releases it).
Turret* AllocTurrets(int count);
// Zeroes the table (tests and a second read start from the same state).
void ResetTurretTypes();
