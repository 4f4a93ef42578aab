/*
 * Answers distance, bearing, closing and hostility questions about planes from their flight-model
 * positions and velocities, plus wingman steps through a flight's member array. Horizontal tests
 * compare the squared north-east distance with the squared radius, so no square root is taken; the
 * near tests add a vertical band on the down axis. Each query looks its objects up first and
 * answers 0 (or -1 for ids) when one is missing. Hostility is judged from the flights' and groups'
 * allegiances, and wingman steps start from the plane's wing position.
 */
#include "sim/planequery.h"

#include <cmath>

#include "flight/planetype.h"
#include "net/net_pending.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/groups.h"
#include "sim/sides.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"

namespace {

// Uses x and y only (north and east): height never counts.
double horizontalDistance(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Metres to whole 8-foot units.
std::int32_t toEightFeet(double metres) { return truncToInt32(metres * METRES_TO_EIGHT_FEET); }

const Flight* flightOf(const Plane& plane) { return GetFlightSlot(plane.flight); }

// Walks up to five slots from the plane's wing position in the given direction; the +8 keeps the
// index positive going backwards. With four slots, position 0 stepping back gives (0 - 1 + 8) % 4
// = 3, and the fourth step lands on the plane's own slot, so a plane alone in its flight gets its
// own id back.
ObjectId stepWingman(ObjectId id, int direction) {
    const Plane* plane = GetPlane(id);
    if (!plane) return -1;
    const Flight* flight = flightOf(*plane);
    if (!flight) return -1;
    const int position = GetWingPosition(*plane);
    for (int step = 1; step <= 5; ++step) {
        const ObjectId member = flight->members[(position + direction * step + 8) % FLIGHT_MEMBERS];
        // The first occupied slot ends the search: if that member no longer resolves to a plane,
        // -1 comes back even when a later slot holds one.
        if (member != -1) return GetPlane(member) ? member : ObjectId{-1};
    }
    return -1;
}

}  // namespace

// Looks both up with GetPlaneSlot, so free and dummy slots are measured too; a missing slot gives
// 0, the same as two planes at one spot.
double GetPlaneRange(ObjectId a, ObjectId b) {
    const Plane* first = GetPlaneSlot(a);
    const Plane* second = GetPlaneSlot(b);
    if (!first || !second) return 0.0;
    return horizontalDistance(first->fmPosition, second->fmPosition);
}

double GetBearingToPlane(const Vector3& point, ObjectId id) {
    const Plane* plane = GetPlane(id);
    if (!plane) return 0.0;
    return std::atan2(plane->fmPosition.y - point.y, plane->fmPosition.x - point.x);
}

// Projects the relative velocity (a's minus b's) onto the line from a to b. Example: a at the
// origin flying 100 m/s north, b still and 1000 m north: 100000 / 1000 = 100. The same plane, or
// two at one spot, gives 0.
double GetClosureRate(ObjectId a, ObjectId b) {
    const Plane* first = GetPlaneSlot(a);
    const Plane* second = GetPlaneSlot(b);
    if (!first || !second || a == b) return 0.0;
    Vector3 separation;
    SubVector(separation, second->fmPosition, first->fmPosition);
    const double distance = VectorLength(separation);
    if (distance == 0.0) return 0.0;
    Vector3 relative;
    SubVector(relative, first->fmWorldVelocity, second->fmWorldVelocity);
    return DotProduct(relative, separation) / distance;
}

// Root of c² - bc + (vt² - vo²) = 0, which works out to -vt·cos θ + √(vo² - vt²·sin² θ). Example:
// target flying straight along the bearing (θ = 0) at 200, interceptor at 300: b = -400, d =
// 360000, (-400 + 600) / 2 = 100. When vo < vt·|sin θ| the root is imaginary and 0 comes back.
double CalcClosingSpeed(double targetHeading, double targetSpeed, double bearing, double ownSpeed) {
    const double theta = bearing - targetHeading;
    const double b = -2.0 * targetSpeed * std::cos(theta);
    const double d = b * b - 4.0 * (targetSpeed * targetSpeed - ownSpeed * ownSpeed);
    if (d < 0.0) return 0.0;
    return (b + std::sqrt(d)) / 2.0;
}

int IsWithinRadius(const Vector3& a, const Vector3& b, double radius) {
    return IsWithinRadiusXY(a.x, a.y, b.x, b.y, radius);
}

// A point exactly on the circle is outside; a radius of 0 matches nothing.
int IsWithinRadiusXY(double northA, double eastA, double northB, double eastB, double radius) {
    const double north = northA - northB;
    const double east = eastA - eastB;
    return radius * radius > north * north + east * east ? 1 : 0;
}

// Only the horizontal direction to the point counts (its z is zeroed); a plane with no velocity,
// or one flying exactly abeam, is not heading toward it.
int IsHeadingTowardPoint(const Plane* plane, const Vector3& point) {
    if (!plane) return 0;
    Vector3 toPoint;
    SubVector(toPoint, point, plane->fmPosition);
    toPoint.z = 0.0;
    return DotProduct(plane->fmWorldVelocity, toPoint) > 0.0 ? 1 : 0;
}

// Inside the inner radius counts as reached; between the two radii, only once the plane has
// stopped closing on the point, i.e. it has passed abeam; beyond the outer radius, never.
int HasReachedPoint(const Plane* plane, const Vector3& point, double innerRadius, double outerRadius) {
    if (!plane) return 0;
    if (IsWithinRadius(plane->fmPosition, point, innerRadius)) return 1;
    if (!IsWithinRadius(plane->fmPosition, point, outerRadius)) return 0;
    return IsHeadingTowardPoint(plane, point) ? 0 : 1;
}

// Looks at the first memberCount slots (capped at FLIGHT_MEMBERS) and skips empty slots and the
// plane itself. A mate must be strictly inside both the vertical band and the radius.
int IsFlightMateNear(const Plane* plane, const Flight* flight, double radius, double band) {
    if (!plane || !flight) return 0;
    const int members = flight->memberCount < FLIGHT_MEMBERS ? flight->memberCount : FLIGHT_MEMBERS;
    for (int i = 0; i < members; ++i) {
        const Plane* mate = GetPlane(flight->members[i]);
        if (!mate || mate == plane) continue;
        if (std::fabs(mate->fmPosition.z - plane->fmPosition.z) < band &&
            IsWithinRadius(mate->fmPosition, plane->fmPosition, radius))
            return 1;
    }
    return 0;
}

int IsPlaneNear(const Plane* a, const Plane* b, double radius, double band) {
    if (!a || !b) return 0;
    return std::fabs(a->fmPosition.z - b->fmPosition.z) < band && IsWithinRadius(a->fmPosition, b->fmPosition, radius)
               ? 1
               : 0;
}

// Takes the mobile's x as east and z as north, turns the world-unit differences into metres, then
// truncates to 8-foot units; the point's y is ignored.
std::int32_t GetMobileGroundRange(ObjectId id, const IntVector& point) {
    const ObjectHeader* mobile = GetMobile(id);
    if (!mobile) return 0;
    const double east = (static_cast<double>(mobile->pos.x) - point.x) * WORLD_UNITS_TO_METRES;
    const double north = (static_cast<double>(mobile->pos.z) - point.z) * WORLD_UNITS_TO_METRES;
    return toEightFeet(std::hypot(north, east));
}

// Compares the plane's flight-model metres (x north, y east) with the point's world units
// converted to metres: z as north, x as east.
std::int32_t GetPlaneGroundRange(ObjectId id, const IntVector& point) {
    const Plane* plane = GetPlane(id);
    if (!plane) return 0;
    const double north = plane->fmPosition.x - point.z * WORLD_UNITS_TO_METRES;
    const double east = plane->fmPosition.y - point.x * WORLD_UNITS_TO_METRES;
    return toEightFeet(std::hypot(north, east));
}

// Only b's state is checked (dead, free, disabled or on the ground); a's own status does not
// matter. Both must have flights, be enemies, and b's flight must be active.
int IsHostilePlane(ObjectId a, ObjectId b) {
    const Plane* first = GetPlane(a);
    const Plane* second = GetPlane(b);
    if (!first || !second) return 0;
    if ((second->status & (PLANE_DEAD | PLANE_FREE | PLANE_DISABLED)) || second->onGround) return 0;
    const Flight* firstFlight = flightOf(*first);
    const Flight* secondFlight = flightOf(*second);
    if (!firstFlight || !secondFlight) return 0;
    if (!AreEnemies(firstFlight->allegiance, secondFlight->allegiance)) return 0;
    return secondFlight->active ? 1 : 0;
}

// Destroyed or free units never count; the unit's group must be an enemy of the plane's flight and
// active.
int IsHostileGBased(ObjectId planeId, ObjectId unitId) {
    const Plane* plane = GetPlane(planeId);
    const GBased* unit = GetGBased(unitId);
    if (!plane || !unit || (unit->status & (GBASED_DESTROYED | GBASED_FREE))) return 0;
    const Group* group = GetGroup(unit->group);
    const Flight* flight = flightOf(*plane);
    if (!group || !flight) return 0;
    return AreEnemies(group->allegiance, flight->allegiance) && group->active ? 1 : 0;
}

// Every fighter qualifies; of the attack role only types 17, 20 and 25 do. A type past the table
// answers 0.
int IsAirCombatCapable(std::uint8_t type) {
    if (type >= PLANE_TYPE_COUNT) return 0;
    const std::uint8_t role = PlaneTypeTable[type].role;
    if (role == ROLE_FIGHTER) return 1;
    return role == ROLE_ATTACK && (type == 17 || type == 20 || type == 25) ? 1 : 0;
}

// The local player's plane always counts; in a network game another player's plane counts too.
int IsHumanPlane(ObjectId id) {
    if (!GetPlane(id)) return 0;
    if (id == PlayerPlaneId) return 1;
    return NetGameActive && IsNetPlayerPlaneInGame(id) ? 1 : 0;
}

ObjectId GetNextWingman(ObjectId id) { return stepWingman(id, 1); }

ObjectId GetPrevWingman(ObjectId id) { return stepWingman(id, -1); }

// Negative values also give -1.
int GetDamageLevel(int value) {
    if (value >= 100) return 1;
    if (value >= 75) return 2;
    if (value >= 50) return 3;
    if (value >= 1) return 4;
    return -1;
}
