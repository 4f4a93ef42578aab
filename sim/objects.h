// Object identifiers and the world-object header. Every world object that can
// be pointed at is named by one signed 16-bit ObjectId; radio, network,
// collision events, targets and the camera carry ids, never pointers, and reach
// records through the lookups here, which answer null for a free, unbuilt or
// out-of-range id. The plane, ground-unit and weapon records begin with
// ObjectHeader, so any of them can be placed, drawn and aimed at alike.
#pragma once

#include <cstdint>

#include "core/fixmath.h"
#include "core/vecmath.h"

using ObjectId = std::int16_t;

// Id ranges: 0-3998 planes (id = plane slot), 3999 the dummy plane,
// 4000-5499 ground units, 5500-6499 weapons in flight, 6500 to below 32500
// static target elements, 32600 and 32601 the two avionics points.
constexpr ObjectId NULL_PLANE_ID = -1;
constexpr ObjectId NULL_GBASED_ID = -1;
constexpr ObjectId DUMMY_PLANE_ID = 3999;
constexpr ObjectId FIRST_GBASED_ID = 4000;
constexpr ObjectId LAST_GBASED_ID = 5499;
constexpr ObjectId FIRST_WEAPON_ID = 5500;
constexpr ObjectId LAST_WEAPON_ID = 6499;
constexpr ObjectId FIRST_STATIC_ID = 6500;
constexpr ObjectId STATIC_ID_LIMIT = 32500;  // first id above the static range
constexpr ObjectId POD_POINT_ID = 32600;      // the targeting pod's designated point
constexpr ObjectId ASSIGNED_POINT_ID = 32601; // the assigned-target point

// The kind of an object or of a radio-message participant.
using ObjectClass = std::uint8_t;
enum : ObjectClass {
    OBJECT_PLANE = 0,
    OBJECT_GBASED = 1,
    OBJECT_SAM = 2,
    OBJECT_SHIP = 3,
    OBJECT_STATIC = 4,
    OBJECT_TRAIN = 5,
    OBJECT_LANTIRN = 6,
    OBJECT_JDAM = 7,
    OBJECT_ALIEN = 8,
    OBJECT_AWACS = 9,
    OBJECT_JSTARS = 10,
    OBJECT_TANKER = 11,
    OBJECT_AIRBASE = 12,
    OBJECT_BCOM = 13,
    OBJECT_TCOM = 14,
    OBJECT_CENTCOM = 15,
    OBJECT_FLIGHT = 16,
    OBJECT_GROUP = 17,
    OBJECT_MISSILE = 18,
    OBJECT_PORT = 19,
    OBJECT_INVALID = 0xFF,  // the id names no valid object
};
constexpr int OBJECT_CLASS_NAMES = 20;
// "PLANE" .. "PORT" for the codes 0-19 (debug pages, radio messages).
extern const char* const ObjectClassNames[OBJECT_CLASS_NAMES];

struct Weapon;
struct Static;

// The leading fields of every Plane, GBased and Weapon record. Static target
// elements and the avionics point records begin with the position alone.
struct ObjectHeader {
    IntVector pos;            // x east, y down (negative above sea level), z north; 1/32 foot
    Angle pitch;              // positive nose down (the negative of the flight-model pitch)
    Angle heading;            // 0 north, 0x4000 east
    Angle roll;               // the negative of the flight-model roll
    std::int32_t speed;       // knots
    ObjectId id;              // the object's own id, written when the record is taken into use
    std::int32_t owner;       // comms id of the machine that simulates the object; 0 in single play
    std::uint8_t allegiance;  // country 0-14
    Weapon* incomingMissile;  // the weapon counted as homing on the object; null when none
    std::int16_t shape;       // supershape instance; -1 none
    ObjectClass objectClass;
};

// Unit conversions between the header and the flight model (all truncate toward zero).
constexpr double WORLD_UNITS_TO_METRES = 0.009525;
constexpr double METRES_TO_WORLD_UNITS = 104.9868766404;
constexpr double RADIANS_TO_ANGLE = 10430.3783505;
constexpr double ANGLE_TO_RADIANS = 0.0000958737992;
constexpr double MPS_TO_KNOTS = 1.942;

// A world coordinate from metres: trunc(metres x 104.98...), INT32_MIN when out of range.
std::int32_t metresToWorldUnits(double metres);
// A binary angle from radians: trunc(radians x 10430.37...) taken modulo 0x10000.
Angle radiansToAngle(double radians);

// The record position of an object (its header's or element's x, y, z), or null.
IntVector* GetObject(ObjectId id);
// The class by id range alone; a free slot still gets its range's class.
ObjectClass GetObjectClass(ObjectId id);
// As GetObjectClass, but ground-unit ids are told apart by their unit: 3 ship,
// 2 air defence, else 1 (also for a missing unit).
ObjectClass GetObjectSubclass(ObjectId id);
// A plane (below 4000) or ground unit (4000 and above) header, or null.
ObjectHeader* GetMobile(ObjectId id);
// The static target element of an id: index id - 6500 as a 16-bit value, null
// when negative or not below the number of elements built.
Static* GetStatic(ObjectId id);
// Incoming-missile links by the target's class: planes and ground units only.
void SetIncomingMissile(ObjectId target, Weapon* weapon);
void ClearIncomingMissile(ObjectId target, Weapon* weapon);
// Keeps the nearer of the linked and the new weapon (ties go to the new one).
void SetPlaneIncomingMissile(ObjectId plane, Weapon* weapon);
// Clears the link of a live plane when it names exactly this weapon.
void ClearPlaneIncomingMissile(ObjectId plane, Weapon* weapon);
// (z, x, y) x 0.009525: the header position in flight-model metres (north, east, down).
void GetObjectMetres(const ObjectHeader& header, Vector3& out);
// The position of a radio participant in metres; a missing object or a class
// without a position leaves out unchanged.
void GetParticipantPosition(Vector3& out, ObjectClass objectClass, ObjectId id);
// 1 when the record is the plane store's record for its own id.
int IsPlaneRecord(const ObjectHeader* record);
// The drawing passes' visibility test by height: every height is visible.
int IsHeightVisible(std::int32_t height);
