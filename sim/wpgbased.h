// The ground-unit store (vehicles, air-defence units, trains and ships): 1500
// records in the "gblookup" table, id = 4000 + slot, each with a turret record
// per turret of its vehicle type. The unit reader and the campaign create
// units; the groups (sim/groups.h) give them mode, route and formation place;
// the world update moves the units of active groups, the weapons hit them,
// the scene draws them. The same module keeps the level's wind.
#pragma once

#include <cstdint>

#include "core/fixmath.h"
#include "core/vecmath.h"
#include "sim/gbvtypes.h"
#include "sim/objects.h"

constexpr int MAX_GBASED = 1500;

// GBased status bits.
constexpr std::uint8_t GBASED_DESTROYED = 0x01;
constexpr std::uint8_t GBASED_FREE = 0x02;
// Ticks a destroyed unit stays in the cockpit's target list.
constexpr std::int16_t GBASED_BURN_TICKS = 275;
// Turret flag bit: the turret's position is kept up to date.
constexpr std::uint8_t TURRET_TRACKED = 0x04;
// The same bit as the driving and the network see it: the turret fired this
// pass (set by the turret step or a peer's turret message; the muzzle
// position is then worked out and the bit cleared).
constexpr std::uint8_t TURRET_FIRING = TURRET_TRACKED;

// One weapon mount of a unit. The turret AI keeps its own working fields
// beside these.
struct Turret {
    IntVector position;          // world position of the launch point
    Angle pitch, heading, roll;  // heading set from the unit and its formation place
    std::uint8_t turretFlags;    // TURRET_TRACKED
    std::int16_t search;         // the turret AI's target-search value
    std::uint8_t weaponType;     // weapon type fired
    std::uint8_t turretKind;     // 0-7 (ai/turrets.h)
    std::int32_t launchValue;    // fourth "TURRET_LAUNCH_POS" value x 256
    IntVector launchOffset;      // first three "TURRET_LAUNCH_POS" values x 256
    std::int16_t elevation;      // lowered by the fifth value x 256
    std::int16_t rounds;         // rounds left
    ObjectId target;             // current target; -1 none
    std::int16_t reload;         // reload counter in ticks
    std::int16_t aimDelay;       // acquisition delay in ticks
};

struct SmokeObject;

struct GBased : ObjectHeader {
    std::int16_t burnTimer;      // ticks; 275 when created destroyed or killed, counted down to 0
    std::uint8_t status;         // GBASED_DESTROYED, GBASED_FREE
    SmokeObject* smokeNode;      // the unit's smoke emitters; null none
    std::int16_t group;          // ground group id; -1 none
    std::uint8_t unitType;       // row of the vehicle types table
    std::uint8_t formationSlot;  // place in the group's formation (0 leader); 255 before the group is built
    std::uint8_t mode;           // copy of the group's mode; 1 at creation
    Turret* turrets;             // one per turret of the unit type; null without turrets
    IntVector destination;       // point the unit drives to (world units)
    std::int16_t turnRate;       // heading change per tick the driving last chose
    std::int32_t speedFraction;  // the driving's speed change below a whole unit, 1/(6400 x 32768)
    ObjectId target;             // what its turrets last aimed at; -1 none
    std::int32_t lastNetSend;    // MsClock of the last network update sent
    std::uint8_t jammed;         // set when the player's jammer acts on this unit's radar
};

// "gblookup": one record pointer per slot (id - 4000); filled by AllocGBaseds.
extern GBased* GBasedSlots[MAX_GBASED];
// Ids handed out: 4000 .. 4000 + numGBased - 1 (1500 in campaign mode).
extern std::int16_t numGBased;
// The target-cycling id of the cockpit's ground-target keys.
extern std::int16_t BrowsedGBasedId;
// Throttle flag of the ground AI: 1 on every few passes (UpdateGroundUnits).
extern std::uint8_t groundAiThrottle;

void AllocGBasedTable();
void AllocGBaseds();
void ResetGBasedStore();
void FreeGBasedStore();
// Builds unit `id` of a vehicle type; destroyed > 0 makes it a wreck. Fatal:
// "Mobile number is out of range in CreateGBased", "gb is NULL in
// CreateGBased", "Mobile %d is already in use in CreateGBased", and a unit
// type the table lacks "Unknown unit type %d in CreateGBased".
ObjectId CreateGBased(ObjectId id, int unitType, std::uint8_t allegiance, int destroyed);

// The unit of an id; null out of range or free (destroyed units are returned).
GBased* GetGBased(ObjectId id);
// The record of the id's slot whatever its state; null out of range.
GBased* GetGBasedSlot(ObjectId id);
// Horizontal distance of an object and a point (world units) in 8-foot units.
std::int32_t GetGroundRange(const ObjectHeader* object, const IntVector& point);

// Per-pass update of the units of every active group (from UpdateMobiles).
void UpdateGroundUnits();
// Moves one unit of this machine towards the place its group's mode gives it.
void MoveGroundUnit(ObjectId id);

// 1 when the hit destroyed the unit.
int GBasedTakeHit(ObjectId attacker, ObjectId id, int damage);
void KillGBased(GBased* unit);
void MarkGBasedDestroyed(ObjectId id);
// Units of active groups around an exploding weapon that it hits; the count.
int ExplosionDamageGroundUnits(const Weapon* weapon);
// The first live unit whose collision areas hold the point; -1 none.
ObjectId FindGroundUnitCollision(const IntVector& point);

// The unit's incoming missile: the nearer one (larger axis distance) wins;
// only weapons with a seeker other than none and shell count.
void SetGBasedIncomingMissile(ObjectId id, Weapon* weapon);
void ClearGBasedIncomingMissile(ObjectId id, Weapon* weapon);

// Target cycling: the next/previous unit in use that has a group; -1 none.
ObjectId GetNextGBased(ObjectId start);
ObjectId GetPrevGBased(ObjectId start);
// The next unit whose turrets aim at a plane, after at most one full cycle.
GBased* NextGBasedEngagingAir(ObjectId start);
int IsGBasedEngagingAir(const GBased* unit);
int IsGBasedTurretTargeting(ObjectId id, ObjectId object);
int RaisesDust(const GBased* unit);

// Draws the units of the active groups around the view point (world units).
void DrawGroundUnits(std::int32_t viewX, std::int32_t viewY, std::int32_t viewZ);

// The level's wind in the flight-model world frame (north, east, down), m/s;
// z is always 0. Read by the flight models, the AI and the airbases.
extern Vector3 WindVector;
// The world's wind speed (m/s) and direction (radians); 0.0 in this program.
extern double WorldWindSpeed, WorldWindDirection;
// 1 once SetWind has run.
extern std::uint8_t WindSet;
// Copies the world's wind into WindVector (from SetupLevel and every frame).
void SetWind();
