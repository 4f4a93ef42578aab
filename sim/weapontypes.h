// The built-in weapon-type table: 121 rows (row 0 empty, types 1-120) that
// every weapon in flight, loadout, damage rule, network message, recording and
// cockpit display refers to by type number, and the 121 weapon keywords that
// data files name weapon types by. The table is compiled in; only type 1's
// class byte (the gun belongs to the master mode that selected it last), the
// shape handles and the in-flight instance cursor change at run time
// (InitWeaponData, LoadWeaponTypeShapes and the station searches write them).
// Game thread only.
#pragma once

#include <cstdint>

#include "sim/weaponflight.h"

// Keywords 0 ("NO_WEAPON") to 120; types run from 1 to 120.
constexpr int WEAPON_KEYWORD_COUNT = 121;
constexpr int WEAPON_TYPE_ROWS = 121;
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

// Weapon types that code tells apart by number.
constexpr std::uint8_t WEAPON_TYPE_CANNON = 1;
constexpr std::uint8_t WEAPON_TYPE_AIM9X = 4;
constexpr std::uint8_t WEAPON_TYPE_AIM120C = 6;
constexpr std::uint8_t WEAPON_TYPE_AIM120R = 7;
constexpr std::uint8_t WEAPON_TYPE_LAU68 = 43;  // rocket pod: its drag counts at most 3 rockets
constexpr std::uint8_t WEAPON_TYPE_CRV7 = 45;   // rocket pod whose shape stays until emptied
constexpr std::uint8_t WEAPON_TYPE_WING_FUEL = 69;
constexpr std::uint8_t WEAPON_TYPE_CENTRE_FUEL = 70;
constexpr std::uint8_t WEAPON_TYPE_LASER_POD = 71;
constexpr std::uint8_t WEAPON_TYPE_TIALD_POD = 72;
constexpr std::uint8_t WEAPON_TYPE_DECOY = 74;
constexpr std::uint8_t WEAPON_TYPE_FLARE = 75;
constexpr std::uint8_t WEAPON_TYPE_CHAFF = 76;
constexpr std::uint8_t WEAPON_TYPE_MINI_BOMB = 79;
constexpr std::uint8_t WEAPON_TYPE_FIRST_SHRAPNEL = 81;  // 81 and above

constexpr int WEAPON_INSTANCES = 10;      // in-flight instances per type, used in turn
constexpr int WEAPON_OWN_SHAPES = 7;      // the player aircraft's own store shapes

struct WeaponType {
    const PhaseStep* programme;        // PhaseProgramme the weapon flies
    const char* name;                  // the row's name ("AIM120C"); null for row 0
    const char* displayName;           // cockpit text
    const char* closeUpShapeName;      // ".3" close-up shape; null none
    const char* storeShapeName;        // ".3" shape on a station
    const char* inFlightShapeName;     // supershape template in flight
    std::int16_t closeUpShape;         // loaded handles; -1 none
    std::int16_t storeShape;
    std::int16_t instances[WEAPON_INSTANCES];  // -1 until loaded
    std::int16_t nextInstance;         // 0-9
    const char* ownShapeNames[WEAPON_OWN_SHAPES];  // null where none; the third, when named, flies
    std::int16_t ownShapes[WEAPON_OWN_SHAPES];     // -1 where none
    std::uint8_t weaponClass;          // WEAPON_CLASS_*; type 1's changes at run time
    std::uint16_t bayCounts;           // 2-bit counts of stations 0-3 on the player's aircraft
    std::uint8_t seeker;               // SEEKER_*
    float mass;                        // kg
    std::int16_t minRange;             // 8-foot units
    std::int32_t maxRange;             // 8-foot units
    std::int16_t interceptRange;       // -1: no intercept-point mode
    std::uint8_t motor;                // 1: flame and smoke are shown
    float storeDrag;                   // drag index of one carried store
    std::uint8_t burst;                // 1: fire repeats while the trigger is held
    std::uint8_t refireDelay;          // ticks before an AI plane's next shot
    float maxLoadFactor;               // g
    float dragArea;                    // m2
    float inducedDrag;
    float liftArea;                    // m2
    float thrust;                      // N
    float seekerLimit;                 // degrees, half-angle
    float burnTime;                    // s, for the launch range estimate
    float flightTime;                  // s; 0 makes the estimate 0
    const char* pictures[2];           // weapon display and loadout pictures; null none
    std::uint8_t hitPercent;           // chance in 100 that an AI or ground shot may hit
};
extern WeaponType WeaponTypeTable[WEAPON_TYPE_ROWS];

// The keyword's index (exact match, case-sensitive), or -1.
int MatchWeaponKeyword(const char* word);
// The row of a weapon type, or null outside 1-120.
WeaponType* GetWeaponTypeRow(int weaponType);
// Types in the table: the rows after 0 up to the first without a name (120).
int CountWeaponTypes();
// The name of a weapon type's row ("AIM120C"); "" outside the table.
const char* GetWeaponTypeName(int weaponType);
// Whether the type fires again while the trigger is held (its burst byte:
// guns and rocket pods); false outside 1-120.
bool WeaponRepeats(int weaponType);
// The count of type t that station 0-3 holds in the player aircraft's bays.
inline int GetBayCount(const WeaponType& type, int station) { return (type.bayCounts >> (station * 2)) & 3; }
