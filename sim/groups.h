// The ground-group store: up to 400 groups of up to 12 ground units that move
// and fight together, with their waypoint routes (400 route slots), modes,
// activation and movement. The mission reader and the campaign create groups;
// the group time slice of the main loop updates one group at a time; far
// groups move as one point (abstract), near ones unit by unit (active).
#pragma once

#include <cstdint>

#include "core/gametime.h"
#include "sim/gbfmtn.h"
#include "sim/objects.h"

constexpr int max_groups = 400;
constexpr int MAX_GROUPS = max_groups + 1;  // records allocated
constexpr int GROUP_MEMBERS = 12;
constexpr int GROUP_ROUTE_SLOTS = 400;
constexpr int GROUP_NAME_SIZE = 32;

// Group modes (also the units' copy).
enum : std::uint8_t {
    GMODE_NONE = 0, DRIVING, INTERCEPTING, SEARCHING, SEEKING_PLANES, ATTACKING_PLANES, ATTACKING_STATICS,
    ATTACKING_VEHICLES, SAILING, DOCKING, WAITING, FOLLOWING_ROUTE, RETREATING, SURRENDERING,
    MATRIX_ATTACKING_VEHICLES, MATRIX_RETREATING, DEFENDING_STATIC,
};
// Waypoint tasks.
enum : std::uint8_t { GB_GOTO = 0, GB_WAIT, GB_REFORM, GB_FOLLOW_ROUTE, GB_DEPLOY, GB_ATTACK, GB_LONG_RANGE_ATTACK };
// Battle target kinds.
constexpr std::uint8_t BATTLE_GROUP = 1, BATTLE_STATIC = 4, BATTLE_FLIGHT = 16, BATTLE_NONE = 255;
constexpr std::uint8_t NO_BATTLE = 255;

struct GroupWaypoint {
    std::int32_t x, y, z;        // 8-foot units (y 0)
    std::uint8_t task;           // GB_*
    std::int32_t waitUntil;      // seconds of the day a WAIT holds until; -1 none
    GroupWaypoint* prev;
    GroupWaypoint* next;
    std::int16_t number;         // the mission file's waypoint number
    GameTime time;               // of a LONG_RANGE_ATTACK; hour 0 or less: none
};

struct Group {
    char name[GROUP_NAME_SIZE];  // unit type name of the first member
    std::uint8_t allegiance;
    std::uint8_t active;         // 1 units driven individually, 0 abstract
    std::int16_t attackerFlight; // flight attacking this group; -1 none
    std::uint8_t mapShown;       // 1 at creation, read by the map display
    std::int32_t pos[3];         // x, y, z in 8-foot units
    double posMetres[3];         // z, x, y in metres
    std::uint8_t mode;
    std::uint8_t prevMode;
    std::uint8_t formation;      // 0-18
    std::uint8_t role;
    Angle heading;               // of the abstract group
    std::int16_t route;          // waypoint route slot 0-399; -1 none
    GroupWaypoint* currentWaypoint;
    GroundRoute groundRoute;     // the tile ground route being followed
    std::uint8_t groundPoint;    // index of the ground-route point driven to
    std::uint8_t kind;           // class of the units: 1 GBASED, 2 SAM, 3 SHIP, 5 TRAIN
    std::int16_t mission;        // owning mission; -1 none
    std::uint8_t missionSlot;    // place 0-3 in the mission's member list
    std::int16_t id;
    ObjectId members[GROUP_MEMBERS];  // by formation slot; -1 empty
    std::int16_t memberCount;    // live members; destroyed ones follow them
    std::int32_t ownerNetId;     // 0 in single play
    std::int16_t zoneX, zoneZ;   // zone cell (ai/zones.h)
    Group* zoneNext[2];          // next group in the cell, one per zone buffer
    std::int16_t sideKnowledge[15];
    std::int32_t battlePos[3];   // 8-foot units
    std::int16_t arrived;
    std::int16_t battleTarget;   // group, static element or flight; -1 none
    std::uint8_t battleTargetKind;  // BATTLE_*
    std::uint8_t battleIndex;    // ground-war battle; 255 none
    std::uint8_t lineOfFire;
    std::uint8_t lightsOn;
    std::int32_t createWord;     // 0 at creation
    std::int32_t attackWork;     // -1 at creation and when a flight stops attacking the group
    GameTime lastUpdate;         // game time of the last abstract move
    std::int32_t lastNetSend;    // MsClock of the last network update sent
    struct Wint* wint;           // its hot region on the AWACS map; null none
};

// The records (MAX_GROUPS); null until AllocGroupStore.
extern Group* GroupRecords;
// One record pointer per group id, filled by AllocGroupStore.
extern Group* GroupSlots[MAX_GROUPS];
// Group ids in use: 0 .. numGroups - 1.
extern std::int16_t numGroups;
// Heads of the 400 route slots; null empty.
extern GroupWaypoint* GroupRoutes[GROUP_ROUTE_SLOTS];

void AllocGroupStore(int count);
void ResetGroupStore();
void FreeGroupRoutes();
void FreeGroupStore();
// The group of an id: null below 0, from numGroups on, without members, or
// when its first member is not a ground-unit id.
Group* GetGroup(std::int16_t id);

// The first empty route slot (fatal "StartGroupWaypointRoute() - Too many waypoints").
std::int16_t StartGroupWaypointRoute();
// Appends a waypoint to a route slot; a slot outside 0-399 is fatal
// "AddGroupWaypointToList() - ID out of currently specified range".
void AddGroupWaypointToList(std::int16_t route, std::int16_t number, std::uint8_t task, std::int32_t x, std::int32_t y,
                            std::int32_t z, std::int32_t waitUntil, const GameTime& time);
// The next/previous waypoint, wrapping to the route's first one.
GroupWaypoint* NextGroupWaypoint(std::int16_t route, GroupWaypoint* waypoint);
GroupWaypoint* PrevGroupWaypoint(std::int16_t route, GroupWaypoint* waypoint);
void FreeGroupRoute(std::int16_t group);
// The current waypoint moves on (and a DEPLOY or ATTACK waypoint takes its target).
void AdvanceGroupWaypoint(Group* group);

void SetGroupMode(std::int16_t group, std::uint8_t mode);
void RepackGroupMembers(std::int16_t group);
// One update of the group time slice; skipping = 1 from the time skip.
void UpdateGroup(std::int16_t group, double stepTime, int skipping);
void ActivateGroup(Group* group);
// The abstract move of a group (at most every 5 seconds of game time).
void MoveAbstractGroup(Group* group);

double DistanceToGroup(const double point[3], std::int16_t group);
double BearingToGroup(const double point[3], std::int16_t group);
int GroupIsArmed(std::int16_t group);
ObjectId NextUnitInGroup(std::int16_t group, ObjectId unit);
ObjectId PrevUnitInGroup(std::int16_t group, ObjectId unit);

// Activation distances (metres) with their hysteresis.
constexpr double GROUP_ACTIVATE_METRES = 120000.0;
constexpr double GROUP_DEACTIVATE_METRES = 140000.0;
