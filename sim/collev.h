// Collision events and scores: every weapon hit on a plane, ground unit or
// building element passes through RegisterHit, which applies it here and, for
// buildings, tells the other players; kills and structure hits are written as
// CollisionEvent records (1000 a mission). The list feeds the arcade score,
// the end-of-mission tally (CalcCollevData), the multiplayer statistics and
// the mission outcome (sim/complete). Callers: weapon impact and blasts, the
// ground units, the plane kills, the campaign, the debriefs, the PDL reader
// (ClearCollevData). Game thread only.
#pragma once

#include <cstdint>

#include "core/gametime.h"
#include "net/mpsetup_pending.h"
#include "sim/objects.h"

struct Weapon;
struct Plane;

constexpr int MAX_COLLISION_EVENTS = 1000;
constexpr int TALLY_WEAPON_TYPES = 121;  // weapon types 0-120
constexpr int NET_TEAM_SLOTS = 100;  // player slots per team

// Event kinds and victim classes.
constexpr std::uint8_t COLLEV_KILL = 1;
constexpr std::uint8_t COLLEV_CLASS_PLANE = 0;
constexpr std::uint8_t COLLEV_CLASS_GBASED = 1;
constexpr std::uint8_t COLLEV_CLASS_STATIC = 4;

// One recorded hit or kill.
struct CollisionEvent {
    std::int32_t x, y, z;       // victim position (world units); abstract units: zone cell << 19, y 0
    ObjectId victim;
    ObjectId shooter;
    std::uint8_t allegiance;    // victim's; an element's target area's
    std::int16_t victimType;    // plane type, unit type or element kind
    std::uint8_t weapon;        // weapon type 0-120
    std::uint8_t kind;          // COLLEV_KILL, other values a hit
    std::uint8_t objectClass;   // COLLEV_CLASS_*
    std::int16_t date[3];       // day, month, year of the game clock
    std::int16_t time[4];       // hour, minute, second, tick
};
extern CollisionEvent CollisionEvents[MAX_COLLISION_EVENTS];
extern std::int16_t CollisionEventCount;

// The end-of-flight statistics of the player, of each network player and of
// each team; the player's record also carries the mission's results.
struct TallyRecord {
    std::int16_t kills;
    std::int16_t planesKilled;
    std::int16_t vehiclesKilled;  // ground units of type below 32
    std::int16_t shipsKilled;     // ground units of type 32 and above
    std::int16_t structuresKilled;
    std::int16_t hits[TALLY_WEAPON_TYPES];
    std::int16_t fired[TALLY_WEAPON_TYPES];
    std::uint8_t playerDead;      // a PLAYER_DEAD event was met
    std::uint8_t outcome;         // 1 success, 2 failure
    std::int16_t missionScoreBase;
    std::int16_t points;
    double completion;            // 0-100
    std::int16_t killScore;
    std::uint8_t repaired;        // set by the arcade repair
};
extern TallyRecord PlayerTally;
extern TallyRecord NetPlayerTally[NET_TEAMS][NET_TEAM_SLOTS];
extern TallyRecord TeamTally[NET_TEAMS];

// The arcade total and repair counter; the arcade screen zeroes both when an
// arcade game starts.
extern std::int32_t ArcadeScore;
extern std::int32_t ArcadeRepairCounter;
constexpr std::int32_t ARCADE_REPAIR_POINTS = 5000;

// Applies a hit on this machine (a building element is also sent to the
// other players) and returns the local result (the send's for an element).
// A missing, destroyed or dead victim is a no-op (0); a negative id is fatal
// "Unable to identify object type. Target_ID = %d".
int RegisterHit(ObjectId shooter, ObjectId target, std::uint8_t weaponType, int damage, Weapon* weapon);
// The local application: counts the shooter's hit, damages the victim and
// records the event; also the receiver of peers' damage messages (checked by
// IsValidPeerHit first).
int ApplyHit(ObjectId shooter, ObjectId target, std::uint8_t weaponType, int damage, Weapon* weapon);
// Appends an event (the arcade score first); the 1001st is dropped. In a
// network game a kill is sent to the other players when sendFlag is set.
void RecordCollisionEvent(ObjectId shooter, ObjectId victim, std::uint8_t weaponType, int kind, int objectClass,
                          int sendFlag);
// The element of the tile's target area under the point whose offsets lie in
// the boxes of the current collision area, or -1. A point off the map is
// fatal "Static Collision Position is out of range".
ObjectId FindStaticAtPosition(std::int32_t x, std::int32_t y, std::int32_t z);
// True when a network player flies the plane; its team and slot.
bool FindNetPlayerOfPlane(ObjectId plane, int* team, int* slot);
// A network player's fired counter of the weapon type grows by one (the
// weapon release counts them); a team, slot or type outside the tallies does nothing.
void CountNetPlayerWeaponFired(int team, int slot, std::uint8_t weaponType);
// The repair of a plane: the player's is made whole again, another only
// loses its dead flag.
void RepairPlayerPlane(Plane* plane);

// A peer's damage or collision-event message is applied only when its ids
// name objects this machine holds, the weapon type is 0-120, the team 0-4,
// the slot 0-99 and the damage not negative; a bad one is dropped with a trace.
bool IsValidPeerHit(ObjectId shooter, ObjectId target, int weaponType, int damage);
bool IsValidPeerCollEvent(ObjectId shooter, ObjectId victim, int weaponType, int team, int slot);

// The multiplayer debrief's statistics and the end-of-mission tally.
void CalcTeamData();
void SumDebriefTotals();
void CalcCollevData();
// By the mission difficulty option: 1 halves, 3 multiplies by 1.5 (both
// toward zero), any other value leaves the score.
int ScaleScoreForDifficulty(int score);
// Empties the event list and every tally (PDL read, campaign mission set-up).
void ClearCollevData();
