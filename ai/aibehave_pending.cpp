#include "ai/aibehave_pending.h"

#include <cmath>

#include "ai/aimode.h"
#include "ai/flightupd.h"
#include "ai/routespeed_pending.h"
#include "core/vecmath.h"
#include "flight/ailaws.h"
#include "flight/atmosphere.h"
#include "flight/genflight.h"
#include "flight/planetype.h"
#include "sim/flights.h"
#include "sim/wpalien.h"

namespace {

// The world's 400 tiles of 2048 eight-foot units, in metres, and the highest
// an abstract flight goes (100,000 feet, as a down coordinate).
constexpr double WORLD_EDGE_METRES = 1997537.28;
constexpr double CEILING_DOWN = -30480.0;
constexpr float LEAST_SPEED = 0.001f;

bool waypointPosition(const Flight& flight, Vector3& out) {
    if (flight.waypointCount == 0 || flight.currentWaypoint >= flight.waypointCount ||
        flight.currentWaypoint >= FLIGHT_WAYPOINTS)
        return false;
    const Waypoint& wp = flight.waypoints[flight.currentWaypoint];
    out = {wp.z * EIGHT_FEET_IN_METRES, wp.x * EIGHT_FEET_IN_METRES, wp.altitude};
    return true;
}

// Moves the flight toward target by its ground speed; true when it arrives.
bool moveFlightToward(Flight& flight, const Vector3& target, double elapsed) {
    const double dn = target.x - flight.pos[0];
    const double de = target.y - flight.pos[1];
    const double dd = target.z - flight.pos[2];
    const double h = Hypot(dn, de);
    const double step = flight.groundSpeed * elapsed;
    double fraction = 0.0;
    if (step > 0.6 * h) fraction = 1.0;
    else if (step > 0.0) fraction = step / h;
    flight.pos[0] += dn * fraction;
    flight.pos[1] += de * fraction;
    flight.pos[2] += dd * fraction;
    if (h > 0.0) {
        flight.track = static_cast<float>(std::atan2(de, dn));
        flight.heading = static_cast<float>(GetAirHeading(flight.track, flight.groundSpeed));
    }
    return fraction == 1.0;
}

}  // namespace

void UpdateAbstractFlight(Flight* flight) {
    if (!flight || flight->mode == 0) return;
    if (flight->fuel > 0.0f || flight->mode < AI_CRUISING) SetAbstractFlightSpeed(flight);
    else UpdateFlightOutOfFuel(flight, FlightStep);
    MoveAbstractFlight(flight, FlightStep);
}
void UpdateActiveFlight(Flight*) {}

void UpdateFlightRoute(Flight* flight, double) {
    if (!flight || flight->currentWaypoint + 1 >= flight->waypointCount) return;
    Vector3 target;
    if (!waypointPosition(*flight, target)) return;
    double north = flight->pos[0], east = flight->pos[1];
    if (flight->active) {
        const Plane* leader = GetPlane(flight->members[0]);
        if (!leader) return;
        north = leader->fmPosition.x;
        east = leader->fmPosition.y;
    }
    if (Hypot(target.x - north, target.y - east) < ROUTE_REACHED_METRES) ++flight->currentWaypoint;
}

void SetAbstractFlightSpeed(Flight* flight) {
    if (!flight) return;
    double speed = LEAST_SPEED;
    if (flight->mode >= AI_CRUISING) speed = RouteTimingSpeed(flight, flight->pos[2]);
    else if (flight->mode == AI_LANDING && flight->planeType < PLANE_TYPE_COUNT)
        speed = GetCruiseSpeed(flight->planeType, flight->pos[2]) * 0.75;
    if (!(speed > LEAST_SPEED)) speed = LEAST_SPEED;
    flight->speed = flight->groundSpeed = static_cast<float>(speed);
}

void UpdateFlightOutOfFuel(Flight*, double) {}

void MoveAbstractFlight(Flight* flight, double elapsed) {
    if (!flight) return;
    const double downBefore = flight->pos[2];
    Vector3 target;
    if (flight->mode >= AI_CRUISING && waypointPosition(*flight, target)) moveFlightToward(*flight, target, elapsed);
    if (flight->speed < LEAST_SPEED) flight->speed = LEAST_SPEED;
    if (flight->groundSpeed < LEAST_SPEED) flight->groundSpeed = LEAST_SPEED;
    if (!(flight->fuel > 0.0f)) {
        flight->pos[2] = downBefore;
    } else if (flight->planeType < PLANE_TYPE_COUNT) {
        const double burnt = GetRequiredThrust(flight->planeType, elapsed, flight->speed, flight->pos[2]);
        flight->fuel = static_cast<float>(std::fmax(0.0, flight->fuel - burnt));
    }
    flight->mach = static_cast<float>(GetMachNumber(flight->speed, flight->pos[2]));
    for (int axis = 0; axis < 2; ++axis) ClampDouble(flight->pos[axis], 0.0, WORLD_EDGE_METRES);
    ClampDoubleLow(flight->pos[2], CEILING_DOWN);
}

void RequestLanding(Flight*, double) {}

void UpdatePlaneSensors() {}
void UpdateTanker() {}

void UpdateCruisingPlane() {
    GeneralFlightState& s = GeneralFlight;
    Vector3 target;
    const bool routed = s.flight && waypointPosition(*s.flight, target);
    const double wantedDown = routed ? target.z : s.position.z;
    s.requiredSpeed = GetCruiseSpeed(s.plane->type, wantedDown);
    ControlSpeedByThrust(s.requiredSpeed, true);
    s.requiredHeading =
        routed ? std::atan2(target.y - s.position.y, target.x - s.position.x) : s.headingAtFrameStart;
    s.requiredBank = 0.0;
    BankToHeading(4.0);
    SetHeadingCorrection();
    // Toward the waypoint's height over a distance scale of 5-50 km; the path
    // angle follows the wanted vertical speed (1 rad/s per rad).
    double scale = routed ? Hypot(target.x - s.position.x, target.y - s.position.y) - 5000.0 : 5000.0;
    ClampDouble(scale, 5000.0, 50000.0);
    double vertical = (wantedDown - s.position.z) * s.speed / scale;
    ClampDouble(vertical, -0.42 * s.speed, 0.17 * s.speed);
    s.requiredVerticalSpeed = vertical;
    const double pathAngle = std::asin(std::fmax(-1.0, std::fmin(1.0, -s.worldVelocity.z / s.speed)));
    const double wantedAngle = std::asin(std::fmax(-1.0, std::fmin(1.0, -vertical / s.speed)));
    s.pitchRateDemand = wantedAngle - pathAngle;
    ClampControlDemand();
}

void FlyCrippledPlane() {}
void FlyCrippledHelicopter() {}
void UpdateCruisingHelicopter() {}
void UpdateLandingMode() {}
void UpdateTaxiing() {}
void UpdateTurningOnApron() {}
void UpdateWaitingOnHold() {}
void UpdateTaxiingToRunway() {}
void WaitOnRunway() {}
void TakeOff() {}
void InterceptTarget() {}
void SearchForTargets() {}
void StrikeTarget() {}
void AttackVehicles() {}
void AwaitRefuel() {}
void AttachToTanker() {}
void EvadeIntercept() {}
void Patrol() {}
void DropSupplies() {}
void InterceptTanker() {}
void Escape() {}
void Shadow() {}
void InterceptToIdentify() {}
void UpdateHoldingToLand() {}
void LeaveTanker() {}
void MoveToPrecontact() {}
void HeloSearch() {}
void HeloAttackVehicles() {}
void HeloInterceptGround() {}
