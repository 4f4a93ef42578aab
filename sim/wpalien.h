// The plane store: 4000 Plane records, one per slot, addressed by the plane's
// ObjectId (id = slot). Allocated once with the world stores (LoadWorldData,
// or every flight with "dont_load_world"), emptied at each mission load,
// filled by CreatePlane and given back with ReleasePlane. Slot 3999 is the
// dummy plane: scratch for air refuelling and the AI flight model, created at
// every mission load and never returned by the id lookups. Game thread only.
#pragma once

#include <cstdint>

#include "core/vecmath.h"
#include "flight/planetype.h"
#include "sim/objects.h"

constexpr int MAX_PLANES = 4000;
constexpr int PLANE_STATIONS = 20;
constexpr int PLANE_DAMAGE_SYSTEMS = 32;
constexpr std::uint8_t AIRLINER_747_TYPE = 61;
constexpr std::uint8_t AIRLINER_767_TYPE = 62;

// Plane::status bits ("wanted" bits are set by the deciding code, "shown" bits
// by the per-frame update that runs the shape's animation).
constexpr std::uint16_t PLANE_DISABLED = 1u << 0;       // going down
constexpr std::uint16_t PLANE_DEAD = 1u << 1;
constexpr std::uint16_t PLANE_FREE = 1u << 2;           // the slot holds no plane
constexpr std::uint16_t PLANE_GEAR_WANTED = 1u << 5;
constexpr std::uint16_t PLANE_GEAR_SHOWN = 1u << 6;
constexpr std::uint16_t PLANE_CANOPY_WANTED = 1u << 7;
constexpr std::uint16_t PLANE_UNDAMAGED = 1u << 8;      // set at creation, cleared by the damage evaluation
// The airbrake works: set by the damage reset, cleared once the airbrake's
// damage passes 70 (the same bit).
constexpr std::uint16_t PLANE_AIRBRAKE_WORKING = PLANE_UNDAMAGED;
constexpr std::uint16_t PLANE_CANOPY_SHOWN = 1u << 9;
constexpr std::uint16_t PLANE_PROBE_WANTED = 1u << 10;
constexpr std::uint16_t PLANE_PROBE_SHOWN = 1u << 11;
constexpr std::uint16_t PLANE_BRAKE_WANTED = 1u << 12;
constexpr std::uint16_t PLANE_DRAG_CHUTE = 1u << 13;    // carries a drag chute: from the type row, set again on rearming
constexpr std::uint16_t PLANE_BRAKE_SHOWN = 1u << 14;
constexpr std::uint16_t PLANE_PAIR5_WANTED = 1u << 15;
// The same bits as the flight model and the AI's speed laws use them: the
// speed brake is bit 7; the drag chute is out while bit 12 is set, and bits 12
// and 13 go together when it is released.
constexpr std::uint16_t PLANE_SPEED_BRAKE = PLANE_CANOPY_WANTED;
constexpr std::uint16_t PLANE_CHUTE_OUT = PLANE_BRAKE_WANTED;
// Bits of the general flight model: the crew has ejected (the plane is
// disabled), the afterburner (animation pair 5), the swept wings (a free
// status bit) and the vapour trails (the wanted bits of trail pairs 8-11;
// the two high-angle-of-attack bits go together). The engine runs while
// PLANE_FLAG_ENGINE_WANTED is set; PLANE_FLAG_NO_STRIKE_WEAPON marks a plane
// out of ground weapons.
constexpr std::uint16_t PLANE_CREW_EJECTED = PLANE_DISABLED;
constexpr std::uint16_t PLANE_WINGS_SWEPT = 1u << 3;
constexpr std::uint16_t PLANE_AFTERBURNER = PLANE_PAIR5_WANTED;
constexpr std::uint16_t PLANE_FLAG_VAPOUR_LEFT = 1u << 13;    // flags
constexpr std::uint16_t PLANE_FLAG_VAPOUR_RIGHT = 1u << 15;   // flags
constexpr std::uint16_t PLANE_SLOT_HIGH_ALPHA_VAPOUR = (1u << 1) | (1u << 3);  // flightSlot
// Cleared by every engine-thrust step (flags 11).
constexpr std::uint16_t PLANE_FLAG_TRAIL7_WANTED = 1u << 11;

// Plane::flags bits.
constexpr std::uint16_t PLANE_FLAG_PAIR5_SHOWN = 1u << 0;
constexpr std::uint16_t PLANE_FLAG_EJECTED = 1u << 1;
constexpr std::uint16_t PLANE_FLAG_ENGINE_WANTED = 1u << 2;
constexpr std::uint16_t PLANE_FLAG_ENGINE_SHOWN = 1u << 3;
constexpr std::uint16_t PLANE_FLAG_CANNON_UNSENT = 1u << 4;
constexpr std::uint16_t PLANE_FLAG_REMOTE_PLACED = 1u << 5;
constexpr std::uint16_t PLANE_FLAG_MAIN_BAY = 1u << 6;
constexpr std::uint16_t PLANE_FLAG_SIDE_BAY_5 = 1u << 7;
constexpr std::uint16_t PLANE_FLAG_SIDE_BAY_4 = 1u << 8;
constexpr std::uint16_t PLANE_FLAG_NO_AIR_STORE = 1u << 9;
constexpr std::uint16_t PLANE_FLAG_NO_STRIKE_WEAPON = 1u << 10;

// Plane::flightSlot: the wing position 0 (leader) to 3 in bits 6-7, and the
// wing number bits 8-9 cleared when the plane joins a flight.
constexpr int WING_POSITION_SHIFT = 6;
constexpr std::uint16_t WING_POSITION_MASK = 0x00C0;
constexpr std::uint16_t WING_NUMBER_MASK = 0x0300;

struct WeaponStation {
    std::uint8_t weaponType;
    std::int16_t count;  // rounds for the gun (station 19)
};

struct SmokeObject;

// One aircraft. Working state of the flight models, AI, sensors and network
// that their modules name comes with those modules; the store clears the
// whole record at creation.
struct Plane : ObjectHeader {
    std::int16_t timer;         // ticks: a wreck's remaining life, the take-off roll
    std::uint16_t status;       // PLANE_* bits
    std::uint16_t flags;        // PLANE_FLAG_* bits
    std::uint16_t flightSlot;   // wing position and animation pairs 10 and 11
    std::int16_t flight;        // flight id; -1 none
    std::uint8_t unitValue1;    // free values of the unit description line
    std::uint8_t unitValue2;
    ObjectId elementLeader;     // the flight mate this plane pairs with; -1 none
    Vector3 fmPosition;         // metres (north, east, down)
    Vector3 fmBodyVelocity;     // m/s, body axes
    Vector3 fmWorldVelocity;    // m/s (north, east, down)
    float fmHeading;            // radians
    float fmPitch;
    float fmRoll;
    float fmSpeed;              // m/s along the body axis
    float fmValues[2];          // read by weapon release and the avionics
    Matrix3 orientation;        // body to world; identity at creation
    std::uint8_t type;          // row of PlaneTypeData
    const PlaneTypeData* typeRow;
    float storesMass;           // kg
    float fuel;                 // kg
    std::uint8_t emconLevel;    // 0-5
    std::uint8_t radarOn;
    ObjectId radarTarget;       // -1 none
    std::uint8_t radarState[2];
    std::uint8_t painted;       // another plane's radar holds this one
    std::uint8_t ecmStrength;
    std::uint8_t ecmOn;
    ObjectId ecmCursor;         // next plane the jammer examines
    std::uint8_t jammed;        // set when the player's jammer acts on this plane's radar
    ObjectId radarContact;      // -1 none
    ObjectId airTarget;         // -1 none
    std::int32_t airCombatState;
    ObjectId threatPlane;       // -1 none
    std::int32_t attackState;
    ObjectId groundTarget;      // ground unit or static element; -1 none
    float aiAngle;              // radians, kept by the AI manoeuvres
    std::uint8_t aiMode;        // AiMode
    std::uint8_t manoeuvre;     // first sub-state of the mode
    std::uint8_t manoeuvreStage;// second sub-state
    ObjectId refueller;         // tanker assigned to this plane; -1 none
    ObjectId supportPlane;
    std::uint8_t netValues[3];
    std::uint8_t onGround;
    ObjectId lastAttacker;      // -1 none
    std::int16_t damageFlags;   // carried with the damage to peers; 0 at the damage reset
    std::uint8_t lastWeapon;
    std::uint8_t gunFired;      // set when the plane fires its gun; the flight recorder's sampler clears it
    std::uint8_t damage[PLANE_DAMAGE_SYSTEMS];  // 0-100 per aircraft system (flight/damage.h)
    std::uint8_t damageShown;   // DAMAGE_SHOWN_* bits: damage sequences the player's type shows
    WeaponStation stations[PLANE_STATIONS];
    std::uint8_t selectedStation;
    std::int16_t decoys[2];     // chaff, flares
    std::int16_t apronSlot;     // parking node or helipad; -1 none
    std::int16_t helipadSlot;   // -1 none
    std::int32_t lastSend;      // game time of the last network send
    SmokeObject* smokeLink;
    std::int16_t radioLink;     // oldest radio history entry this plane sent: index + 1; 0 none
    std::uint8_t radioFlag;
    std::int16_t refireDelay;   // ticks
    std::int16_t trailingWord;  // -1 at creation
    std::uint8_t trailingBytes[2];
    // Kept by the general flight model and the AI's speed laws.
    float throttleIntegral;     // the integral speed law's accumulated throttle
    float acceleration;         // m/s2 along the flight path
    float pitchRate, rollRate, yawRate;                // rad/s: the model's lagged body rates
    float pitchRateDemand, rollRateDemand, yawRateDemand;  // rad/s: the AI's rate demands
    float headingRate;          // rad/s of the last sub-step
    float fmGroundSpeed;        // m/s, horizontal
    float fmTrack;              // rad, direction of the horizontal world velocity
    float angleOfAttack, sideslip;  // rad
    float alphaRate;            // rad/s
    float liftControl;          // flap / lift-control setting 0-1
    float throttle;             // 0-1: the AI's throttle demand the model flies
    float requiredSpeed;        // m/s (on the ground a ground-speed target)
    float thrust;               // N of the last sub-step; the throttle for rotor-craft
    float aoaTrim;              // rad: the angle-of-attack trim offset of the pitch limits
    float gravityTerm;          // g: the load the pitch laws hold against gravity
    std::int32_t lastNetUpdate; // network clock (ms) of the last remote update or extrapolation
    std::uint8_t engineSequence;// exhaust shape sequence now shown (70-80)
    float airTargetScore;       // air-combat score of the air target
    float threatScore;          // score of the threat plane
    // Written by the radio orders a plane receives.
    std::int16_t manoeuvreTimer;    // ticks within the manoeuvre
    std::uint8_t supporting;        // 1 while backing a flight mate's fight; an engage order clears it
    std::uint8_t refuelStation;     // boom or drogue station of the assigned tanker
    std::uint8_t refuelling;        // 1 from the tanker's approach order on
    std::int16_t taxiNode;          // taxi node; -1 none
    std::int16_t taxiDestination;   // destination node or helipad; -1 none
    float taxiDistance;             // m: set by a taxi clearance
    std::int16_t taxiSlot;          // taxi node the clearance names; -1 none
    std::uint8_t groundLock;        // low byte of the ground unit whose lock was reported
    std::uint8_t subroutePoint;     // the plane's point on its waypoint's subroute
    std::uint8_t subrouteFollow;    // 1: the player's point counts as passed within a 3 deg/s turn radius
    // What a crippled plane flies once they are set (manoeuvre DF_CRIPPLED).
    float crippledAlpha;            // rad: angle of attack
    float crippledRollRate;         // rad/s
    float crippledThrottle;         // 0-1
};

// The store. allyplanes is null until AllocPlaneTable and after FreePlanes.
extern Plane** allyplanes;
// Planes created since the last reset (the dummy not counted); stops at 3999.
extern std::int16_t planeCount;
// Highest id handed out since the last reset (the dummy excluded); the
// iterators wrap at it outside campaign mode.
extern std::int16_t highestPlaneId;

// Allocates the 4000 slot pointers ("Unable to allocate allyplanes in wpalien").
void AllocPlaneTable();
// Allocates the 4000 records ("Unable to alloc allyplanes in wpalien"), free and shapeless.
void AllocPlanes();
// Empties every slot for a new mission (unloading their shapes).
void ResetPlanes();
// Frees the records and the table (exit, or the end of a "dont_load_world" flight).
void FreePlanes();
// Takes a free slot into use; the two last values are accepted and ignored.
void CreatePlane(ObjectId id, std::uint8_t type, std::uint8_t allegiance, std::uint8_t unitValue1,
                 std::uint8_t unitValue2, std::int32_t ignored1, std::int32_t ignored2);
void ReleasePlane(ObjectId id);

// A live plane of 0-3998, or null (free, missing, dummy, out of range).
inline Plane* GetPlane(ObjectId id) {
    if (id < 0 || id >= DUMMY_PLANE_ID || !allyplanes) return nullptr;
    Plane* plane = allyplanes[id];
    if (!plane || (plane->status & PLANE_FREE)) return nullptr;
    return plane;
}
// The record of a slot 0-3999 (the dummy included) whatever its state, or null.
inline Plane* GetPlaneSlot(ObjectId id) {
    if (id < 0 || id >= MAX_PLANES || !allyplanes) return nullptr;
    return allyplanes[id];
}

// Round-robin iteration over planes that exist and have a flight; -1 when none.
ObjectId GetNextPlane(ObjectId start);
ObjectId GetPrevPlane(ObjectId start);
// The next plane whose flight is active after start (-1 allowed); -1 when none.
ObjectId GetNextActivePlane(ObjectId start);

// The wing position 0-3 of a plane in its flight.
inline int GetWingPosition(const Plane& plane) { return (plane.flightSlot & WING_POSITION_MASK) >> WING_POSITION_SHIFT; }
inline void SetWingPosition(Plane& plane, int position) {
    plane.flightSlot = static_cast<std::uint16_t>((plane.flightSlot & ~WING_POSITION_MASK) |
                                                  ((position & 3) << WING_POSITION_SHIFT));
}

void SetPlaneNationalMarkings(Plane* plane);
// The livery sequence of the player-type plane for an allegiance (it runs this + 1).
int GetQ71CamouflageSequence(std::uint8_t allegiance);
// Loads the player type's part shapes into the plane's LOCAL_GLOBALS entries.
void SetQ71PartShapes(Plane* plane);
// A new instance of the airliner shape for the type (61 "747", 62 "767") and nation.
std::int16_t LoadAirlinerShape(std::uint8_t type, std::uint8_t allegiance);
// Zeroes the per-allegiance visibility words of every flight in use (mission load).
void ClearFlightVisibility();

// Header and flight model copies (nothing for a missing plane).
void SyncPlanePosition(ObjectId id);
void SyncFlightModelFromHeader(ObjectId id);
