/*
 * Maps object ids to records and classes by fixed id ranges, and converts between world units and
 * flight-model units. GetObject and GetObjectClass test the ranges in ascending order, so each
 * test only needs the range's upper limit; GetObjectSubclass then splits the ground-unit range by
 * looking at the unit itself. Incoming-missile links are routed by the target's class to the plane
 * or ground-unit setter, and a plane keeps the nearer of two homing weapons by a coarse axis
 * distance. GetObjectMetres and GetParticipantPosition give positions in metres with the axes
 * reordered to (z, x, y).
 */
#include "sim/objects.h"

#include "avionics/pod.h"
#include "cockpit/targetpoint.h"
#include "sim/airbase.h"
#include "sim/cg_targ.h"
#include "sim/flights.h"
#include "sim/groups.h"
#include "sim/weapons.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"

// Indexed by the class code, so ObjectClassNames[OBJECT_FLIGHT] is "FLIGHT".
const char* const ObjectClassNames[OBJECT_CLASS_NAMES] = {
    "PLANE",  "GBASED", "SAM",     "SHIP", "STATIC",  "TRAIN",   "LANTIRN", "JDAM",   "ALIEN",  "AWACS",
    "JSTARS", "TANKER", "AIRBASE", "BCOM", "TCOM",    "CENTCOM", "FLIGHT",  "GROUP",  "MISSILE", "PORT",
};

namespace {

// The distance the incoming-missile rule compares: the larger axis difference
// of x and z after both coordinates are shifted right by 16 (steps of about 624 m).
std::int32_t missileAxisDistance(const ObjectHeader& weapon, const ObjectHeader& plane) {
    // One step of 1 << 16 units of 1/32 foot is 65536 x 0.009525 ≈ 624 m; weapon x 200000 and
    // plane x 70000 give steps 3 and 1, so dx is 2.
    const std::int32_t dx = IntAbs((weapon.pos.x >> 16) - (plane.pos.x >> 16));
    const std::int32_t dz = IntAbs((weapon.pos.z >> 16) - (plane.pos.z >> 16));
    // The larger of the two axis differences; height is not compared.
    return dz < dx ? dx : dz;
}

}  // namespace

// Example: 1 m x 104.98... truncates to 104 units.
std::int32_t metresToWorldUnits(double metres) { return truncToInt32(metres * METRES_TO_WORLD_UNITS); }

Angle radiansToAngle(double radians) {
    // Going through uint32 wraps negative angles: 1 radian gives 10430, and -1 radian gives 65536
    // - 10430 = 55106.
    return static_cast<Angle>(static_cast<std::uint32_t>(truncToInt32(radians * RADIANS_TO_ANGLE)));
}

IntVector* GetObject(ObjectId id) {
    // Each later test relies on the earlier ones having caught the lower ranges.
    if (id < 0) return nullptr;
    if (id < MAX_PLANES) {
        Plane* plane = GetPlane(id);
        return plane ? &plane->pos : nullptr;
    }
    if (id <= LAST_GBASED_ID) {
        GBased* unit = GetGBased(id);
        return unit ? &unit->pos : nullptr;
    }
    if (id <= LAST_WEAPON_ID) {
        Weapon* weapon = GetWeapon(id);
        return weapon ? &weapon->pos : nullptr;
    }
    if (id < STATIC_ID_LIMIT) {
        Static* element = GetStatic(id);
        return element ? &element->pos : nullptr;
    }
    if (id == POD_POINT_ID) return &PodState.pos;
    // Ids past the pod point, and those between the static range and it, are handed to
    // GetAssignedTargetPoint, which decides whether they name a point.
    if (AssignedTargetPointRecord* point = GetAssignedTargetPoint(id)) return &point->point;
    return nullptr;
}

// Only the id is looked at, so a free slot still gets its range's class; weapon ids answer
// OBJECT_MISSILE, and ids between the static limit and the pod point are invalid.
ObjectClass GetObjectClass(ObjectId id) {
    if (id < 0) return OBJECT_INVALID;
    if (id < MAX_PLANES) return OBJECT_PLANE;
    if (id <= LAST_GBASED_ID) return OBJECT_GBASED;
    if (id <= LAST_WEAPON_ID) return OBJECT_MISSILE;
    if (id < STATIC_ID_LIMIT) return OBJECT_STATIC;
    if (id == POD_POINT_ID) return OBJECT_LANTIRN;
    if (id == ASSIGNED_POINT_ID) return OBJECT_JDAM;
    return OBJECT_INVALID;
}

ObjectClass GetObjectSubclass(ObjectId id) {
    const ObjectClass objectClass = GetObjectClass(id);
    if (objectClass != OBJECT_GBASED) return objectClass;
    const GBased* unit = GetGBased(id);
    if (!unit) return OBJECT_GBASED;
    // Ship types are told apart by unit type before the role is asked, so a ship with an
    // air-defence role still answers OBJECT_SHIP.
    if (unit->unitType >= FIRST_SHIP_TYPE) return OBJECT_SHIP;
    const std::uint8_t role = GetGBVTypeRole(unit->unitType);
    if (role == GBV_SURFACE_TO_AIR || role == GBV_ALL_ROLES) return OBJECT_SAM;
    return OBJECT_GBASED;
}

ObjectHeader* GetMobile(ObjectId id) {
    // Every id from 4000 up, weapon and static ids included, is handed to GetGBased; negative ids
    // go to GetPlane.
    if (id >= FIRST_GBASED_ID) return GetGBased(id);
    return GetPlane(id);
}

Static* GetStatic(ObjectId id) {
    // The index is a 16-bit value, so any id below 6500 gives a negative index and null.
    const auto index = static_cast<std::int16_t>(id - FIRST_STATIC_ID);
    if (index < 0 || index >= StaticCount || !StaticElements) return nullptr;
    return &StaticElements[index];
}

void SetIncomingMissile(ObjectId target, Weapon* weapon) {
    switch (GetObjectClass(target)) {
    case OBJECT_PLANE: SetPlaneIncomingMissile(target, weapon); break;
    case OBJECT_GBASED: SetGBasedIncomingMissile(target, weapon); break;
    default: break;
    }
}

void ClearIncomingMissile(ObjectId target, Weapon* weapon) {
    switch (GetObjectClass(target)) {
    case OBJECT_PLANE: ClearPlaneIncomingMissile(target, weapon); break;
    case OBJECT_GBASED: ClearGBasedIncomingMissile(target, weapon); break;
    default: break;
    }
}

void SetPlaneIncomingMissile(ObjectId id, Weapon* weapon) {
    Plane* plane = GetPlane(id);
    // Passing null with a weapon linked skips the distance test and clears the link.
    if (!plane || plane->incomingMissile == weapon) return;
    if (plane->incomingMissile && weapon) {
        const std::int32_t linked = missileAxisDistance(*plane->incomingMissile, *plane);
        // Linked distance 3 and new distance 2 replace the link; linked 2 and new 3 keep it; equal
        // distances replace it.
        if (linked < missileAxisDistance(*weapon, *plane)) return;
    }
    plane->incomingMissile = weapon;
}

void ClearPlaneIncomingMissile(ObjectId id, Weapon* weapon) {
    Plane* plane = GetPlane(id);
    if (plane && plane->incomingMissile == weapon) plane->incomingMissile = nullptr;
}

void GetObjectMetres(const ObjectHeader& header, Vector3& out) {
    // Example: x 1000, y -2000, z 3000 give (28.575, 9.525, -19.05) metres north, east and down.
    out.x = header.pos.z * WORLD_UNITS_TO_METRES;
    out.y = header.pos.x * WORLD_UNITS_TO_METRES;
    out.z = header.pos.y * WORLD_UNITS_TO_METRES;
}

void GetParticipantPosition(Vector3& out, ObjectClass objectClass, ObjectId id) {
    switch (objectClass) {
    case OBJECT_PLANE:
    case OBJECT_GBASED:
    case OBJECT_SAM:
    case OBJECT_SHIP:
    case OBJECT_STATIC:
    case OBJECT_TRAIN:
    case OBJECT_AWACS:
    case OBJECT_JSTARS:
    case OBJECT_TANKER:
    case OBJECT_MISSILE:
        if (const IntVector* pos = GetObject(id)) {
            out.x = pos->z * WORLD_UNITS_TO_METRES;
            out.y = pos->x * WORLD_UNITS_TO_METRES;
            out.z = pos->y * WORLD_UNITS_TO_METRES;
        }
        break;
    case OBJECT_AIRBASE: {
        Vector3 position;
        // Airbase ids must fit a byte; out is written only when the airbase lookup succeeds.
        if (id >= 0 && id <= 0xFF && GetAirbasePosition(static_cast<std::uint8_t>(id), position)) out = position;
        break;
    }
    case OBJECT_FLIGHT:
        // Flights and groups keep their own metre positions, which are copied without any axis
        // swap.
        if (const Flight* flight = GetFlightSlot(id)) out = Vector3{flight->pos[0], flight->pos[1], flight->pos[2]};
        break;
    case OBJECT_GROUP:
        if (const Group* group = GetGroup(id))
            out = Vector3{group->posMetres[0], group->posMetres[1], group->posMetres[2]};
        break;
    default: break;
    }
}

int IsPlaneRecord(const ObjectHeader* record) {
    if (!record) return 0;
    const Plane* slot = GetPlaneSlot(record->id);
    // Compares pointers, so a copy of a plane record, or another record carrying a plane's id,
    // answers 0.
    return slot && static_cast<const ObjectHeader*>(slot) == record ? 1 : 0;
}

// The height is ignored, so every caller's test passes.
int IsHeightVisible(std::int32_t) { return 1; }
