/*
 * Keeps each plane's threat memory (threatPlane, threatScore) and answers target and territory
 * questions for the AI. validThreat is the shared test: the remembered plane must still target
 * this plane, must not be allied by flight allegiance, and must be neither dead nor free.
 * UpdateThreat runs from the attacker's side and may install itself on the victim.
 * UpdateThreatTarget runs on the plane loaded in GeneralFlight and either retargets it onto its
 * threat or clears that threat.
 */
#include "flight/threat.h"

#include "ai/flightquery.h"
#include "flight/aircombat.h"
#include "flight/genflight.h"
#include "sim/flights.h"
#include "sim/newmiss.h"
#include "sim/planestate.h"
#include "sim/sides.h"
#include "sim/wpalien.h"

namespace {

// A plane in a flight takes the flight's allegiance; only a plane without a flight slot uses its
// own.
std::uint8_t flightAllegiance(const Plane* plane) {
    const Flight* flight = GetFlightSlot(plane->flight);
    return flight ? flight->allegiance : plane->allegiance;
}

// The threat plane of `plane` targets it, is not allied and is alive.
const Plane* validThreat(const Plane* plane) {
    const Plane* threat = GetPlane(plane->threatPlane);
    // A threat that has switched its air target to another plane no longer counts.
    if (!threat || threat->airTarget != plane->id) return nullptr;
    if (AreAllied(flightAllegiance(threat), flightAllegiance(plane))) return nullptr;
    if (threat->status & (PLANE_DEAD | PLANE_FREE)) return nullptr;
    return threat;
}

bool isContactOf(const Flight* flight, ObjectId plane) {
    if (!flight) return false;
    for (const FlightContact& contact : flight->contacts)
        if (contact.plane >= 0 && contact.plane == plane) return true;
    return false;
}

}  // namespace

bool IsThreatValid() { return GeneralFlight.plane && validThreat(GeneralFlight.plane) != nullptr; }

bool IsThreatOfPlane(ObjectId planeId) {
    const Plane* plane = GetPlane(planeId);
    if (!plane) return false;
    const Plane* threat = validThreat(plane);
    return threat && !threat->onGround;
}

void UpdateThreat(ObjectId attackerId, ObjectId victimId) {
    const Plane* attacker = GetPlane(attackerId);
    Plane* victim = GetPlane(victimId);
    if (!attacker || !victim) return;
    // Uses AreEnemies here, while validThreat only rejects allies.
    if (!AreEnemies(flightAllegiance(attacker), flightAllegiance(victim))) return;
    // The current threat just refreshes its score, with no margin test and no radio call.
    if (victim->threatPlane == attackerId) {
        victim->threatScore = attacker->airTargetScore;
        return;
    }
    // A supporting wingman threatens nobody.
    if (attacker->manoeuvre == D_EXTENDING) return;
    // A challenger must beat the stored score by more than 0.2 unless the stored threat is no
    // longer valid. With a stored 0.5, a challenger at 0.7 leaves it in place, while 0.71 replaces
    // it.
    if (!(attacker->airTargetScore > victim->threatScore + THREAT_SWITCH_MARGIN) && validThreat(victim)) return;
    if (attacker->status & (PLANE_DEAD | PLANE_FREE)) return;
    // The attacker must appear among the victim flight's contacts, so an attacker the flight has
    // not seen never becomes its threat.
    if (!isContactOf(GetFlightSlot(victim->flight), attackerId)) return;
    victim->threatPlane = attackerId;
    victim->threatScore = attacker->airTargetScore;
    CallThreatWarning(victimId);
}

void UpdateThreatTarget() {
    Plane* plane = GeneralFlight.plane;
    if (!plane) return;
    // Clearing first ensures the score comparisons below only ever see a live, hostile threat.
    if (!validThreat(plane)) {
        plane->threatPlane = -1;
        plane->threatScore = 0.0f;
        return;
    }
    const Plane* target = GetPlane(plane->airTarget);
    const bool targetValid = target && !(target->status & PLANE_DEAD);
    // Same margin as UpdateThreat: a threat at 1.0 against a target at 0.7 switches, because 1.0
    // exceeds 0.9.
    if (plane->threatScore > plane->airTargetScore + THREAT_SWITCH_MARGIN) {
        plane->airTarget = plane->threatPlane;
    } else if (plane->threatScore < 0.0f) {
        if (const Plane* leader = GetPlane(plane->elementLeader)) plane->airTarget = leader->airTarget;
    }
    // targetValid was taken before the score choice, so a dead or missing target is replaced by
    // the threat even after the leader's target was copied.
    if (!targetValid) plane->airTarget = plane->threatPlane;
}

bool IsTargetInMission(std::int16_t planeId, std::int16_t missionId) {
    const Plane* plane = GetPlane(planeId);
    const Mission* mission = GetMission(missionId);
    if (!plane || !mission || plane->airTarget < 0) return false;
    // Only missions that target flights are searched.
    if (mission->targetType != OBJECT_FLIGHT) return false;  // a group mission has no flights
    // Negative member entries are skipped as empty.
    for (std::int16_t flightId : mission->members)
        if (flightId >= 0 && IsTargetInFlight(plane, flightId)) return true;
    return false;
}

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
    // GetAllegianceAt takes the east coordinate first and the north coordinate second, each
    // converted to tiles.
    const std::uint8_t below = GetAllegianceAt(MetresToTile(position.y), MetresToTile(position.x));
    return AreAllied(below, allegiance) != 0;
}
