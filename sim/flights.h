// The flight store: every flight of the mission (one to four aircraft of one
// type under one callsign) in a fixed array addressed by flight id = slot,
// with a free-index stack. Allocated with the world stores, reset for every
// mission; the mission reader creates flights, the planner takes and returns
// them. The flight AI drives flights through the mode, target, formation,
// radio, light and route operations here. Game thread only.
#pragma once

#include <cstdint>

#include "core/gametime.h"
#include "core/vecmath.h"
#include "sim/objects.h"

constexpr std::int16_t FREE_INDEX = -1;
constexpr int WORLD_FLIGHTS = 800;        // flights allocated by the level loader
constexpr int FLIGHT_MEMBERS = 4;
constexpr int FLIGHT_WAYPOINTS = 30;
constexpr int FLIGHT_CONTACTS = 8;
constexpr int ALLEGIANCES = 15;

// Flight::flags bits.
constexpr std::uint8_t FLIGHT_STRIKE_TIMED = 1u << 1;  // the current strike waypoint is timed
constexpr std::uint8_t FLIGHT_DEVICE_ON = 1u << 2;
constexpr std::uint8_t FLIGHT_LIGHTS_OFF = 1u << 5;
constexpr std::uint8_t FLIGHT_ATTACKING = 1u << 6;

// Flight::targetKind values.
constexpr std::uint8_t TARGET_FLIGHT = 0;
constexpr std::uint8_t TARGET_GROUP = 1;
constexpr std::uint8_t TARGET_STATIC = 4;
constexpr std::uint8_t TARGET_STATIC_ELEMENT = 12;
constexpr std::uint8_t TARGET_NONE = 255;

// Flight roles.
enum : std::int16_t {
    FROLE_ESCORT = 0,
    FROLE_WW = 1,
    FROLE_AIR_KILL = 2,
    FROLE_GROUND_KILL = 3,
    FROLE_AIR_INTERCEPT = 4,
    FROLE_GROUND_INTERCEPT = 5,
    FROLE_EECM = 6,
    FROLE_HVA_PATROL = 7,
    FROLE_LVA_PATROL = 8,
    FROLE_AIR_DROP = 9,
    FROLE_TRANSPORT = 10,
    FROLE_TOUCH_DOWN = 11,
};

// Waypoint tasks named by the route measures (30-49 are the strike tasks).
enum : std::uint8_t {
    TASK_TAKEOFF = 0,
    TASK_LAND = 1,
    TASK_REFUEL = 2,
    TASK_PASS = 3,
    TASK_INTERCEPT = 4,
    TASK_PATROL = 5,
    TASK_PATROL_LOOP = 6,
    TASK_FIRST_STRIKE = 30,
    TASK_LAST_STRIKE = 49,
};

struct Waypoint {
    std::int32_t z;          // 8-foot units
    std::int32_t x;
    float altitude;          // metres, negative above sea level
    float work;              // kept by the flight AI
    float speedFactor;       // 1.0 from a mission file
    float legLength;         // metres to the next waypoint; 0 for the last
    std::int16_t day, hour, minute, second;  // arrival; hour -1 none
    std::int16_t workWord;   // kept by the flight AI
    std::uint8_t task;       // 0-49
};

struct FlightContact {
    ObjectId plane;          // -1 free
    std::uint8_t knownBy;    // bit set of the wing positions that know it
    // Set to 30 at each sighting (ai/sensors); while no member knows the
    // contact, the seconds left until it is reported and dropped.
    std::uint8_t age = 0;
    // 1 when the last sighting was by the observer's own radar: the radar
    // missiles fire only at such a contact.
    std::uint8_t byRadar = 0;
};

// Positions (pos, targetPos) are metres in the order (world z, world x, world y).
struct Flight {
    std::int32_t ownerNetId;     // 0 in single play
    std::int16_t callsign;
    std::uint8_t callsignNumber; // low byte of the flight id
    std::uint8_t allegiance;
    std::uint8_t planeType;
    std::uint8_t mode;           // AiMode; 0 (BLANK) holds no flight
    std::int16_t role;           // FROLE_*
    std::int16_t mission;
    std::uint8_t missionSlot;    // place 0-3 in the mission
    std::int16_t id;
    GameTime lastUpdate;
    std::uint8_t flags;          // FLIGHT_* bits
    std::uint8_t subState;
    std::uint8_t active;         // 1 planes in the world, 0 abstract
    std::int16_t escortedFlight; // -1 none
    std::int16_t tankerFlight;   // -1 none
    std::int16_t attackerFlight; // -1 none
    double targetPos[3];
    std::uint8_t radarOn;
    std::uint8_t deviceFitted;
    std::uint8_t membersAtLoad;
    std::uint8_t memberCount;
    ObjectId members[FLIGHT_MEMBERS];  // by wing position; -1 empty
    std::uint8_t territoryCall;  // code of the last territory radio call
    float speed;                 // m/s
    float predictSpeed;
    float heading;               // radians
    float predictHeading;
    double pos[3];
    std::uint8_t homeAirbase;    // 255 none
    std::uint8_t landAirbase;    // 255 none
    std::uint8_t runway;         // the runway it uses at its airbase (sim/runway)
    std::uint8_t landState;
    std::uint8_t approachKind;   // 1 straight in, 0 full circuit (landing instructions)
    Waypoint waypoints[FLIGHT_WAYPOINTS];
    std::uint8_t keyWaypoint;
    std::uint8_t currentWaypoint;
    std::uint8_t waypointCount;  // at most 30
    std::uint8_t routeWork;      // 1 at creation
    float startFuel;             // kg
    float fuel;                  // kg, the flight as a whole
    std::uint8_t pylonLoad[20];
    std::uint8_t targetKind;     // TARGET_*
    std::int16_t targetId;       // -1 none
    ObjectId memberTargets[FLIGHT_MEMBERS];
    std::int32_t aiWork;         // 0 at creation
    std::uint8_t fightWork;      // 0 at creation and on entering DOGFIGHTING
    std::int16_t sideKnowledge[ALLEGIANCES];
    std::int32_t targetWork;     // -1 at allocation and when the target is cleared
    std::int32_t slot;
    FlightContact contacts[FLIGHT_CONTACTS];
    std::uint8_t assignedTargetKind;
    std::int16_t assignedTargetId;
    std::uint8_t strikeWeapon;   // weapon type the flight attacks ground targets with; 0 none (1 the gun)
    float updateCountdown;       // s: run down by each flight update, held at 0; read by the route step
    std::uint8_t formation;      // FlightFormations row the wingmen are placed and fly in
    std::uint8_t subroutePoint;  // the leader's point on the current waypoint's subroute
    float fuelAtDeactivation;    // kg: fuel when last made abstract (or refuelled)
    float groundSpeed;           // m/s, horizontal
    float track;                 // radians, direction of the ground velocity
    float mach;
    std::int16_t zoneCell[2];    // zone row and column (ai/zones.h); 13-15 outside the grid
    Flight* zoneNext[2];         // next flight in the cell, one per zone buffer
    struct Wint* wint;           // its hot region on the AWACS map; null none
    std::uint8_t kills;          // enemy planes its members shot down (the kill call says the next)
    std::uint8_t leaderCalled;   // 1 once the leader has made its take-off call
    std::uint8_t homing;         // 1 once the flight heads for its last waypoint
    std::uint8_t lowFuelCalls;   // low-fuel calls made to the AWACS, 0-5
    float taxiTimer;             // s: set by a taxi clearance
};

// The store: max_flights records and stack cells; null until AllocFlightStore.
extern std::int32_t max_flights;
extern Flight* FlightRecords;
extern std::int16_t* FlightFreeStack;
extern std::int32_t numflightsfree;
// Flight ids in use are 0 .. numflights - 1.
extern std::int16_t numflights;

int AllocFlightStore(int count);
void ResetFlightStore();
void FreeFlightStore();
// The next id off the stack (0, 1, 2, ... after a reset); null when the stack is empty.
Flight* AllocFlight();
void FreeFlight(std::int16_t id);
// The record of a slot below max_flights whatever its state, or null (the
// stores' own access; others go through GetFlight).
Flight* GetFlightSlot(std::int16_t id);

// Modes.
void LeaveFlightMode(std::int16_t flight, std::uint8_t newMode);
void SetFlightRecordMode(std::int16_t flight, std::uint8_t mode);
void SetFlightMode(std::int16_t flight, std::uint8_t mode);
void SetFlightPlanesMode(Flight* flight, std::uint8_t mode);
void SetFlightMembersAIMode(std::int16_t flight, std::uint8_t mode);

// Targets and intercepts.
void StartFlightIntercept(std::int16_t flight, std::int16_t target);
void SetFlightTargetGroup(std::int16_t flight, std::int16_t group);
void ClearFlightTargetFlight(std::int16_t flight, std::int16_t target);
void ClearFlightTargetGroup(std::int16_t flight, std::int16_t group);
void UpdateFlightTargetGroupPos(std::int16_t flight);
void CopyGroupPosToFlightTarget(std::int16_t flight, std::int16_t group);
void GetFlightTargetPos(const Flight* flight, double out[3]);
int GetFlightInterceptPoint(std::int16_t interceptor, std::int16_t target, double out[3], double speed, double altitude);
int CalcInterceptTime(const Flight* target, const Flight* interceptor, double& seconds, double speed, double altitude,
                      double fuelFactor);
void AssignFlightMemberTargets(Flight* flight);
int IsGroundTargetAlive(const struct Plane* plane);
std::int16_t FindMissionCoverFlight(const Flight* flight);
std::int16_t FindMissionStrikeFlight(const Flight* flight);

// Members, radio and devices.
void LinkFlightFormation(Flight* flight);
void RemovePlaneFromFlight(std::int16_t flight, ObjectId plane);
void LeaderRadioFlight(std::int16_t flight, std::int32_t value);
void AnnounceFlightTerritory(Flight* flight);
// Ages the reports by the whole seconds from lastUpdate to GameClock.
void UpdateFlightContactReports(Flight* flight);
void ClearFlightTargetList(Flight* flight);
void SwitchFlightLightsOff(Flight* flight);
void SwitchFlightLightsOn(Flight* flight);
void UpdateFlightLights(Flight* flight);
void SwitchFlightRadarOn(std::int16_t flight);
void SwitchFlightDeviceOn(std::int16_t flight);

// Route and distance measures (metres, radians).
int FindKeyWaypoint(const Flight* flight);
int GetStrikeKeyWaypoint(const Flight* flight);
void CalcWaypointLegLengths(Flight* flight);
double FlightDistanceToGo(const Flight* flight);
double CalcFlightRange(const Flight* flight, double speed);
double DistanceBetweenFlights(std::int16_t a, std::int16_t b);
double BearingToFlight(const double point[3], std::int16_t flight);
