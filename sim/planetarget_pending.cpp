/*
 * Answers the plane AI's target questions. PickAirTarget reports whether the plane's current air
 * target exists and is not dead, the flight, ground and air-defence picks report false, and
 * EngageAsFlight puts the plane's whole flight into dogfighting.
 */
#include "sim/planetarget_pending.h"

#include "ai/aimode.h"
#include "sim/flights.h"
#include "sim/planestate_pending.h"
#include "sim/wpalien.h"

bool PickAirTarget(ObjectId planeId) {
    const Plane* plane = GetPlane(planeId);
    if (!plane) return false;
    const Plane* target = GetPlane(plane->airTarget);
    return target && !(target->status & PLANE_DEAD);
}

bool PickTargetInFlight(ObjectId, std::int16_t, int) { return false; }
bool PickAirDefenceTarget(ObjectId) { return false; }
bool PickGroundTarget(ObjectId) { return false; }

bool IsGroundTargetValid(ObjectId, ObjectId gbasedId) { return GetMobile(gbasedId) != nullptr; }

void EngageAsFlight(ObjectId planeId) {
    const Plane* plane = GetPlane(planeId);
    // A negative flight index means there is no flight to switch.
    if (!plane || plane->flight < 0) return;
    SetFlightMode(plane->flight, AI_DOGFIGHTING);
}

void ConsiderCountermeasures(ObjectId) {}

std::uint8_t PlayerFlightEngaged = 0;
