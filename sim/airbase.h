// Airbases and ports: one airbase for every airfield-type target area and one
// port for every port-type area, built after the target areas by the world
// loader (CreateAirbases, CreatePorts). The airbase keeps its position, layout
// template, active runways and parking slots; this module places planes on
// aprons, helipads and runways, answers which airbase is nearest, and rearms
// the player's flight after a landing at a friendly base. Callers: the plane
// and flight stores, the AI, the radio, the mission readers, the campaign.
#pragma once

#include <cstdint>

#include "core/vecmath.h"
#include "sim/abtempl.h"
#include "sim/cg_targ.h"
#include "sim/objects.h"

struct Flight;

constexpr int MAX_AIRBASES = MAX_AIRFIELD_AREAS;  // 127
constexpr std::uint8_t AIRBASE_NONE = 0xFF;
constexpr int MAX_PORT_POINTS = 10;
constexpr int PORT_BERTHS = 20;

// One runway's traffic words: flight numbers, -1 free (the damage word excepted).
struct RunwaySlots {
    enum : int {
        LANDING = 0,       // the flight cleared to land
        HOLD = 1,          // the flight holding short (take-off runway)
        RUNWAY = 2,        // the flight on the runway
        HOLD_QUEUE = 3,    // 3-4: flights waiting for the hold slot
        DAMAGE = 5,        // 0 open .. 100 fully cratered
        LANDING_QUEUE = 6, // 6-11: flights waiting to land, place 1-6
        APPROACH = 12,     // 12-15: flights on the approach
        WORDS = 16,
    };
    std::int16_t words[WORDS];
};

struct Airbase {
    char name[TARGET_NAME_CHARS + 1];  // the target area's name
    std::uint8_t templateIndex;        // GetAirbaseTemplateIndex of the area type
    std::uint8_t allegiance;           // the area's allegiance
    double position[2];                // metres: tile centre along z, then along x
    double groundLevel;                // metres, down positive
    std::int16_t helipadSlots[MAX_HELIPADS];     // plane per helipad, -1 free
    std::int16_t apronSlots[MAX_AIRBASE_NODES];  // plane per node, -1 free
    std::uint8_t landingRunway;
    std::uint8_t takeoffRunway;
    RunwaySlots runwaySlots[MAX_RUNWAYS];
    AirbaseTemplate* templ;            // null when the file has no layout for the type
    std::int32_t reserved[2];          // 0 at creation
    std::int32_t reservedLink;         // -1 at creation
    std::int32_t number;               // the airbase's own number
    std::int16_t area;                 // its target area
    struct Wint* wint;                 // its hot region on the AWACS map; null none
};

struct Port {
    char name[TARGET_NAME_CHARS + 1];
    std::uint8_t type;                 // target type 7, 9 or 15
    std::int32_t number;
    std::uint8_t allegiance;
    double position[2];                // metres: tile centre along z, then along x
    double groundLevel;                // metres
    std::int32_t pointCount;           // mooring points
    double points[MAX_PORT_POINTS][3]; // z, x, y in metres (kind-255 elements)
    std::uint8_t unused[20];
    std::uint8_t berthSlots[PORT_BERTHS];  // 0xFF free
    float value;                       // 0 at creation
    std::int32_t link;                 // -1 at creation
    std::int16_t area;                 // its target area
    struct Wint* wint;                 // its hot region on the AWACS map; null none
};

// The records (null until created) and their numbers; the lists map an
// airbase or port number to its target area number.
extern Airbase* Airbases;
extern std::int16_t* AirbaseList;
extern std::int32_t AirbaseCount;
extern Port* Ports;
extern std::int32_t* PortList;
extern std::int32_t PortCount;

// The airbase of a number; null for -1, 255 or a number at or beyond the count.
Airbase* GetAirbase(std::int32_t airbase);
// The port of a number, null outside the ports built.
Port* GetPort(std::int32_t port);
// Airbase records in use, 0-127.
int GetAirbaseCount();
// The airbase's name (its target area's); null when there is no such airbase.
const char* GetAirbaseName(std::int32_t airbase);
// The airbase's allegiance; 255 when there is no such airbase.
std::uint8_t GetAirbaseAllegiance(std::uint8_t airbase);
// The airbase's position in flight-model metres (z, x, ground level); false
// when there is no such airbase.
bool GetAirbasePosition(std::uint8_t airbase, Vector3& out);
// 1 when the node is in the destination list of the airbase's template.
int IsAirbaseTaxiDestination(std::uint8_t airbase, std::int32_t destination);

// Building and freeing (at each world load; FreeQ71 at exit).
void CreateAirbases();
void InitAirbase(Airbase& airbase, int area, int number);
void FreeAirbases();
void CreatePorts();
void InitPort(Port& port, int area, int number);
void FreePorts();
// Every runway, apron and helipad slot of every airbase to -1 (the runway
// damage words kept); at mission start.
void ResetAirbaseSlots();
// The wind's choice of landing and take-off runway and of each runway's
// direction, from the wind direction w in radians.
void ChooseRunwaysByWind(Airbase& airbase, double windDirection);

// Positions and runways.
void GetApronNodePosition(Vector3& out, std::uint8_t airbase, int node);
void GetHelipadPosition(Vector3& out, std::uint8_t airbase, int helipad);
double GetRunwayHeading(std::uint8_t airbase, int runway);
int IsPointOnRunway(const Vector3& point, std::uint8_t airbase, int runway);
int IsPlaneOnRunway(ObjectId plane, std::uint8_t airbase, int runway);
double DistanceToAirbase(const Vector3& point, std::int32_t airbase);
std::uint8_t FindNearestAirbase(const Vector3& point);
std::uint8_t FindNearestFriendlyAirbase(const Flight* flight);
std::uint8_t FindAlternateAirbase(std::uint8_t excluded, const Flight* flight);
int IsOnAirfieldTile(ObjectId plane);
int IsAtAirbase(ObjectId plane, std::uint8_t airbase);
int MustReturnToBase(const Flight* flight);

// Parking.
int GetClearApronPoint(std::uint8_t airbase, ObjectId plane);
int PlacePlaneOnApron(ObjectId plane, std::uint8_t airbase, float speed);
int IsApronSlotTaken(std::uint8_t airbase, int node);
int GetHelipadSlot(std::uint8_t airbase, ObjectId plane);
int PlacePlaneOnHelipad(ObjectId plane, std::uint8_t airbase, float speed);
void CheckHelipadSlot(std::uint8_t airbase, int helipad);
void ReleaseParkingSlots(std::uint8_t airbase, ObjectId plane);

// Take-off placement. Offsets of SetTakeoffFormation are (along, across) in metres.
int GetRunwayStartNode(std::uint8_t airbase, int runway);
void SetTakeoffFormation(const Flight* flight);
extern double TakeoffOffsets[4][2];
int PlacePlaneOnRunway(ObjectId plane, std::uint8_t airbase, float speed);

// Landing rearm of the player.
struct LandingRearmState {
    std::uint8_t armed;            // the player's plane has been above 1000 ft
    std::uint8_t stoppedOnRunway;
    std::uint8_t done;             // the rearm happened on this landing
};
extern LandingRearmState LandingRearm;
void ArmLandingRearm();
void CheckStoppedOnRunway(std::int32_t airbase);
void UpdateLandingRearm();
