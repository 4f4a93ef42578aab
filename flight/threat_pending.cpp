/*
 * Threat entry points for the plane AI: the flight and territory queries, a mission test that
 * always answers false, and missile and dogfight entry points that do nothing. UpdateThreatTarget
 * here only clears a threat that has stopped targeting the plane or has died, then gives a plane
 * without a live target that threat.
 */
#include "flight/threat_pending.h"

#include "ai/flightquery.h"
#include "flight/genflight.h"
#include "sim/flights.h"
#include "sim/sides.h"
#include "sim/wpalien.h"

bool IsTargetInFlight(const Plane* plane, std::int16_t flightId) {
    if (!plane || plane->airTarget < 0) return false;
    const Flight* flight = GetFlight(flightId);
    if (!flight) return false;
    for (ObjectId member : flight->members)
        if (member == plane->airTarget) return true;
    return false;
}

bool IsOverFriendlyTerritory(const Plane* plane, std::uint8_t allegiance) {
    return plane && IsPositionFriendly(plane->fmPosition, allegiance);
}

bool IsPositionFriendly(const Vector3& position, std::uint8_t allegiance) {
    const std::uint8_t below = GetAllegianceAt(MetresToTile(position.y), MetresToTile(position.x));
    return AreAllied(below, allegiance) != 0;
}

bool IsTargetInMission(std::int16_t, std::int16_t) { return false; }

void UpdateThreatTarget() {
    // GeneralFlight.plane is used without a check, so a plane must be loaded before the call.
    Plane* plane = GeneralFlight.plane;
    const Plane* threat = GetPlane(plane->threatPlane);
    // Allegiance and the free status are not tested here; only the target link and death clear the
    // threat.
    if (!threat || threat->airTarget != plane->id || (threat->status & PLANE_DEAD)) {
        plane->threatPlane = -1;
        plane->threatScore = 0.0f;
        return;
    }
    // A plane without a live air target turns on its threat.
    const Plane* target = GetPlane(plane->airTarget);
    if (!target || (target->status & PLANE_DEAD)) plane->airTarget = plane->threatPlane;
}

bool IsMissileClosingFast(const Weapon*) { return false; }
void EvadeMissile(Weapon*) {}
void UpdateDogfight() {}

__attribute__((weak)) void UpdateThreat(ObjectId, ObjectId) {}
