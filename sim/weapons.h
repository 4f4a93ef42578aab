// The weapons in flight: one fixed store of 1000 Weapon records, id 5500 +
// index. Records 0 and 1 are the tail and head ends of the live list (newest
// behind the head, oldest before the tail); records 2-999 start on a free
// ring, so at most 997 weapons live at once and a launch into a full store
// recycles the oldest. The store is set up at every mission load
// (InitWeaponLists); launches (CreateWeapon) come from the release code, the
// ground units, cluster bombs and debris; the weapons pass and impact delete
// them. Also the weapon types' shapes (InitWeaponData) and drawing.
// Game thread only.
#pragma once

#include <cstdint>

#include "sim/objects.h"
#include "sim/weaponflight.h"
#include "sim/weaponimpact.h"
#include "sim/weapontypes.h"

constexpr int MAX_WEAPONS = 1000;
constexpr int WEAPON_TAIL_RECORD = 0;
constexpr int WEAPON_HEAD_RECORD = 1;
constexpr int FIRST_WEAPON_RECORD = 2;

// Weapon::flags bits.
constexpr std::uint8_t WEAPON_DEAD = 1u << 0;
constexpr std::uint8_t WEAPON_MOTOR_SHOWN = 1u << 1;   // the shape's motor sequence has been started
constexpr std::uint8_t WEAPON_DECOYED = 1u << 2;       // homing on a decoy instead of its own target
constexpr std::uint8_t WEAPON_UNGUIDED = 1u << 3;
constexpr std::uint8_t WEAPON_NOT_ANNOUNCED = 1u << 4; // not sent to the other players
constexpr std::uint8_t WEAPON_REMOTE_FIRED = 1u << 5;  // fired by another player's plane
constexpr std::uint8_t WEAPON_JETTISONED = 1u << 6;    // a jettisoned store (the AI does not evade it)
// Weapon::modeFlags bit 6: intercept-point mode.
constexpr std::uint8_t WEAPON_MODE_INTERCEPT = 1u << 6;

struct SmokeObject;

struct Weapon : ObjectHeader {
    Angle displayPitch, displayHeading, displayRoll;  // angles the shape is drawn with
    const PhaseStep* programme;     // the type's programme (or the empty one when jettisoned)
    std::int16_t phaseIndex;        // the next step to start
    std::uint8_t type;              // row of WeaponTypeTable
    IntVector previousPos;          // world units before this pass's move
    Weapon* next;                   // live list: towards the older weapons; free ring: onwards
    Weapon* previous;
    PhaseRoutine phaseRoutine;      // the running step's routine, or null
    std::int16_t phaseTicks;        // ticks left in the running step
    std::uint8_t flags;             // WEAPON_* bits
    std::uint8_t releaseFlags;      // bits 0-1 release kind (debris: generation); 2-7 debris explosion type
    std::uint8_t modeFlags;         // bit 6 intercept mode; 0-5 debris projectile index
    std::uint16_t interceptPoint[3];// x, z, height in 128-foot cells
    ObjectId launcher;              // plane, ground unit or weapon that released it
    ObjectId target;                // what it homes on; -1 none
    ObjectId launchTarget;          // the target given at launch (its incoming-missile link names this weapon)
    ObjectId permanentId;           // 5500 + index
    ObjectId source;                // debris: the object whose explosion threw it; -1 otherwise
    SmokeObject* smokeTrail;        // owned by the smoke store; null none
    std::int32_t lastNetUpdate;     // ms of the last position received (another player's weapon)
    std::int32_t extrapolatedTime;  // ms moved by dead reckoning since
    std::int32_t lastNetSend;       // ms of the last send of a local weapon
    std::int16_t turnRate;          // angle units per second
    std::uint8_t live;              // 1 while on the live list: deletion unlinks a record once only
    Weapon* zoneNext[2];            // next weapon in the AI's zone cell, one per zone buffer
    // The flight step's own state at full precision (metres, m/s, radians),
    // used while the header still holds what the step last wrote: the
    // header's whole knots, binary angles and world units would lose their
    // fractions at every pass.
    struct ExactFlight {
        double north, east, down, speed, gamma, heading;
        IntVector pos;              // the header values written with them
        std::int32_t speed16;
        Angle pitch, heading16;
        std::uint8_t valid;
    } exact;
};

// The store; [0] and [1] are the list ends.
extern Weapon Weapons[MAX_WEAPONS];
// Weapons of type 81 and above alive (read by the debris code).
extern std::int32_t ShrapnelCount;
// Set by the jettisons while they create weapons: those fly the empty programme.
extern std::int16_t JettisonInProgress;
// 0 only while CreateWeapon fills a real weapon; the impact predictors fill
// scratch records through InitWeapon with it set.
extern std::int16_t WeaponPredictorFlag;
// The newest weapon the player's plane launched that is not a shell, flare,
// chaff or jettisoned store; null none.
extern Weapon* LastPlayerWeapon;
// The weapons pass's saved successor: recycling refuses to delete it.
extern Weapon* WeaponWalkNext;

// The level data's weapon set-up: counts, the load status ("LOADING
// WEAPONS"), every type's shapes, then InitWeaponLists.
void InitWeaponData();
// The type's store, own-aircraft and close-up shapes and its ten in-flight instances.
void LoadWeaponTypeShapes(int type);
// Empties the store (mission load).
void InitWeaponLists();
// Takes the record at the free-ring cursor into the live list (recycling the
// oldest weapon when one record is left); null when the oldest is the walk's
// saved successor.
Weapon* AllocWeapon();
// Launches a weapon: world units, 16-bit angles, knots, release kind 0-3.
Weapon* CreateWeapon(std::int32_t x, std::int32_t y, std::int32_t z, Angle pitch, Angle heading, Angle roll,
                     std::int32_t speed, std::uint8_t type, ObjectId target, ObjectId launcher,
                     std::uint8_t releaseKind);
// Fills a record for a launch (fatal "bad missile handle: id %d Zhandle %hd"
// for a type without its in-flight instance, unless predicting).
void InitWeapon(Weapon* weapon, std::int32_t x, std::int32_t y, std::int32_t z, Angle pitch, Angle heading,
                Angle roll, std::int32_t speed, std::uint8_t type, ObjectId target, ObjectId launcher,
                std::uint8_t releaseKind);
// Removes a live weapon at once (a record not on the live list: nothing).
void DeleteWeapon(Weapon* weapon);
// Deletes every live weapon marked dead (once a frame, after the page flip).
void RemoveDeadWeapons();
// The weapon of an id (5500-6499), null for a list end, a free record or a dead weapon.
Weapon* GetWeapon(ObjectId id);
// The same without the dead test.
Weapon* GetWeaponSlot(ObjectId id);
// The live weapon with that owner and header id (another machine's numbering).
Weapon* FindNetWeapon(std::int32_t owner, ObjectId id);
// The live weapon with that permanent id, not dead.
Weapon* FindLiveWeapon(ObjectId permanentId);
// The newest live weapon and the next older one; null at the end.
Weapon* FirstLiveWeapon();
Weapon* NextLiveWeapon(const Weapon* weapon);
// The oldest live weapon (the recycling candidate); null when none.
Weapon* OldestLiveWeapon();
// Live weapons now.
int CountLiveWeapons();
// The 3D scene's pass over the live weapons near the camera.
void DrawWeapons();
// Resets every type's store-shape instance and hides it (level end, loadout screen).
void ResetWeaponTypeShapes();
