/*
 * Decides when a flight has reached its current waypoint and moves it along its route.
 * CheckWaypointReached tests arrival: a take-off waypoint by its time, a subroute waypoint not at
 * all, and any other by distance against a look-ahead and a reach that depends on the plane's
 * role. ReachWaypoint then either keeps a patrol loop going or calls AdvanceWaypoint and sets the
 * homing mark. AdvanceWaypoint moves currentWaypoint, keeps FLIGHT_STRIKE_TIMED matched to the new
 * waypoint and restarts the subroute. All three act only on the flight record that GetFlight
 * returns.
 */
#include "ai/waypoint_pending.h"

#include "ai/aimode.h"
#include "ai/flightquery.h"
#include "ai/flightroute.h"
#include "ai/routetime.h"
#include "core/gametime.h"
#include "flight/planetype.h"
#include "sim/flights.h"

namespace {

// Returns null when the index is past the record's 30 slots or past the route's own count, and
// each caller then does nothing.
Waypoint* currentWaypoint(Flight* flight) {
    if (flight->currentWaypoint >= FLIGHT_WAYPOINTS || flight->currentWaypoint >= flight->waypointCount)
        return nullptr;
    return &flight->waypoints[flight->currentWaypoint];
}

// Stops at index 0 or at the first earlier waypoint that is not a PATROL. Example: PATROL at 2 and
// 3 and the loop at 4 gives 4 → 3 → 2, and the step stops there because waypoint 1 is not a
// PATROL.
void loopBackToPatrolStart(Flight* flight) {
    while (flight->currentWaypoint > 0 && flight->currentWaypoint <= FLIGHT_WAYPOINTS &&
           flight->waypoints[flight->currentWaypoint - 1].task == TASK_PATROL)
        --flight->currentWaypoint;
}

}  // namespace

bool IsWaypointTimeReached(const Waypoint& waypoint) {
    if (!IsWaypointTimed(waypoint)) return false;
    const GameTime time = WaypointTime(waypoint);
    return IsGameTimeReached(&time) != 0;
}

// On the last waypoint of the route nothing changes: the index, the flag and the subroute all stay
// as they were.
void AdvanceWaypoint(std::int16_t flightId) {
    Flight* flight = GetFlight(flightId);
    // A route longer than the record's 30 waypoints (a stale or foreign byte) ends at the 30th.
    if (!flight || flight->currentWaypoint + 1 >= flight->waypointCount ||
        flight->currentWaypoint + 1 >= FLIGHT_WAYPOINTS)
        return;
    ++flight->currentWaypoint;
    const Waypoint& next = flight->waypoints[flight->currentWaypoint];
    if (IsStrikeWaypointTask(next.task) && IsWaypointTimed(next))
        flight->flags |= FLIGHT_STRIKE_TIMED;
    else
        flight->flags &= static_cast<std::uint8_t>(~FLIGHT_STRIKE_TIMED);
    // While striking, the flight keeps its current subroute point.
    if (flight->mode != AI_STRIKING) SetFlightSubroutePoint(flight, 0.0);
}

void ReachWaypoint(std::int16_t flightId) {
    Flight* flight = GetFlight(flightId);
    if (!flight) return;
    const Waypoint* waypoint = currentWaypoint(flight);
    if (!waypoint) return;
    // Until its time is reached, a PATROL_LOOP sends the flight back to the start of its patrol.
    // After that the flight moves on. Either way this returns early, so the homing check is
    // skipped.
    if (waypoint->task == TASK_PATROL_LOOP) {
        if (IsWaypointTimeReached(*waypoint)) {
            flight->flags &= static_cast<std::uint8_t>(~FLIGHT_STRIKE_TIMED);
            AdvanceWaypoint(flightId);
        } else {
            loopBackToPatrolStart(flight);
        }
        return;
    }
    AdvanceWaypoint(flightId);
    // Homing is only ever raised here, from 0 to 1, once the index has passed keyWaypoint.
    if (flight->homing == 0 && flight->currentWaypoint > flight->keyWaypoint) flight->homing = 1;
}

void CheckWaypointReached(std::int16_t flightId, double lookAhead) {
    Flight* flight = GetFlight(flightId);
    if (!flight) return;
    const Waypoint* waypoint = currentWaypoint(flight);
    if (!waypoint) return;
    if (waypoint->task == TASK_TAKEOFF) {
        if (IsWaypointTimeReached(*waypoint) && flight->mode != AI_WAITING_IN_HANGAR) ReachWaypoint(flightId);
        return;
    }
    // These waypoints count as reached through the subroute stepping, not by distance.
    if (WaypointSubroutes(*waypoint)) return;  // reached through the subroute stepping
    const Vector3 there = WaypointPosition(*waypoint);
    const double d = Hypot(there.x - flight->pos[0], there.y - flight->pos[1]);
    // Compares against the distance the flight covers before its next update. Example: ground
    // speed 250 with a lookAhead of 2 gives 500.
    if (d < flight->groundSpeed * lookAhead) {
        ReachWaypoint(flightId);
        return;
    }
    // The reach is 1.5 times 20 s of ground speed, with the radius at least 1000. Example: speed
    // 100 gives a radius of 2000 and a reach of 3000, and speed 30 gives a radius raised to 1000
    // and a reach of 1500. The listed roles replace this with a fixed reach, and an unknown plane
    // type reads as role 0.
    double radius = double(flight->groundSpeed * 20.0f);
    if (radius < 1000.0) radius = 1000.0;
    double reach = 1.5 * radius;
    const std::uint8_t role = flight->planeType < PLANE_TYPE_COUNT ? PlaneTypeTable[flight->planeType].role : 0;
    switch (role) {
    case ROLE_ATTACK:
    case ROLE_TRANSPORT:
    case ROLE_TANKER:
    case ROLE_AIRBORNE_RADAR: reach = 5000.0; break;
    case ROLE_HELICOPTER: reach = 2000.0; break;
    default: break;
    }
    if (d < reach) ReachWaypoint(flightId);
}
