/*
 * Moves flights along their waypoint routes. CheckWaypointReached is called per flight; it judges
 * the current waypoint reached by time for TAKEOFF, and by distance against a speed- and
 * role-based radius for other tasks. It also starts landings near a LAND waypoint. ReachWaypoint
 * then runs the waypoint's work, such as looping a patrol, joining a tanker or starting an
 * intercept, and calls AdvanceWaypoint. AdvanceWaypoint steps the index, sets or clears the
 * timed-strike flag and resets the sub-route point. For the player's flight, the autopilot's
 * altitude follows the new waypoint unless it was changed by hand. The file also answers waypoint
 * queries per plane and builds a timed landing waypoint for diversions.
 */
#include "ai/waypoint.h"

#include <cmath>
#include <cstdint>

#include "ai/aimode.h"
#include "ai/flightquery.h"
#include "ai/flightroute.h"
#include "ai/formation.h"
#include "ai/landing.h"
#include "ai/radio.h"
#include "ai/routetime.h"
#include "ai/sideserv.h"
#include "ai/wptasks.h"
#include "cockpit/legacymfd.h"
#include "core/gametime.h"
#include "core/vecmath.h"
#include "flight/planetype.h"
#include "input/controls.h"
#include "missions/mdlwords.h"
#include "missions/readmdl.h"
#include "net/input_pending.h"
#include "sim/airbase.h"
#include "sim/cg_targ.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/groups.h"
#include "sim/timeskip.h"
#include "sim/wpalien.h"

// Tasks whose work begins where the flight stands: REFUEL (2), PATROL (5),
// PATROL_LOOP (6), the CAP and patrol tasks (18-24).
const std::uint8_t WaypointTaskStartsOnArrival[50] = {
    1, 1, 0, 1, 1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
};

// When nonzero, following a waypoint updates only the remembered waypoint altitude and leaves the
// autopilot's selected altitude alone.
std::uint8_t AutopilotManualAltitude = 0;

namespace {

constexpr double LANDING_CALL_RANGE = 15000.0;    // m from a LAND waypoint
constexpr double TANKER_DIRECT_RANGE = 26400.0;   // m: nearer tankers are joined without the AWACS
constexpr double INTERCEPT_DOWN = -10000.0;       // m: the height an intercept from the route is planned at
// The upper bound of a flight's lowFuelCalls counter, which increases once per AWACS tanker
// request.
constexpr int LOW_FUEL_CALL_LIMIT = 5;
// The greatest diversion time, 24 hours in game ticks.
constexpr std::int64_t DIVERSION_TICK_LIMIT = std::int64_t(24) * 3600 * TICKS_PER_SECOND;
constexpr int MSG_TANKER_REQUEST = 138;

Waypoint* currentWaypointOf(Flight* flight) {
    // Both limits are checked: the route's own length and the fixed size of the waypoint array.
    if (flight->currentWaypoint >= FLIGHT_WAYPOINTS || flight->currentWaypoint >= flight->waypointCount) return nullptr;
    return &flight->waypoints[flight->currentWaypoint];
}

// A negative PlayerFlightId means there is no player flight, so nothing matches.
bool isPlayerFlight(const Flight* flight) { return PlayerFlightId >= 0 && flight->id == PlayerFlightId; }

bool autopilotInWaypointMode() {
    return (PlayerControlState.flags & CONTROL_AUTOPILOT) && PlayerControlState.autopilotMode == AUTOPILOT_WAYPOINT;
}

void askSkipToStop() {
    // Only flags the threat while a time skip is running; otherwise it does nothing.
    if (SkipInProgress) SkipUnderThreat = 1;
}

// The remembered waypoint altitude (and, unless set by hand, the autopilot's
// selected altitude) follow the player's current waypoint.
void followWaypointAltitude(const Flight* flight) {
    // The index is not checked here; callers keep currentWaypoint below FLIGHT_WAYPOINTS.
    const double altitude = flight->waypoints[flight->currentWaypoint].altitude;
    AutopilotPresets.apWaypointAltitude = altitude;
    if (!AutopilotManualAltitude) PlayerControlState.targetSecond = altitude;
}

// This machine decides for the flight or group (always outside a network game).
bool ownsHere(std::int32_t ownerNetId) { return !NetGameActive || ownerNetId == LocalCommsId; }

// REFUEL: joins the nearest tanker, or asks the side's AWACS for one when the
// nearest is far. false when the flight stays on its waypoint.
bool startRefuelRendezvous(Flight* flight) {
    // Only a cruising flight starts a rendezvous; in any other mode the flight stays on the
    // waypoint.
    if (flight->mode != AI_CRUISING) return false;
    Flight* tanker = GetFlight(FindNearestTanker(flight->id));
    if (!tanker) return false;
    const double distance = Hypot(tanker->pos[0] - flight->pos[0], tanker->pos[1] - flight->pos[1]);
    // Uses horizontal distance. Example: a tanker 30000 m away is beyond 26400, so the AWACS is
    // asked for one, while the flight keeps cruising and still advances past the waypoint.
    if (distance > TANKER_DIRECT_RANGE) {
        const ObjectId awacs = GetSideAwacsPlane(flight->allegiance);
        // With no AWACS plane, false keeps the flight on the waypoint so a later reach check tries
        // again.
        if (!GetPlane(awacs)) return false;
        SendRadioMessage(MSG_TANKER_REQUEST,
                         PackMessageData(4, std::int32_t(OBJECT_PLANE), std::int32_t(flight->members[0]),
                                         std::int32_t(OBJECT_AWACS), std::int32_t(awacs)),
                         PackAvMessageData(3, std::int32_t(flight->callsign), std::int32_t(flight->callsignNumber), 0));
        if (flight->lowFuelCalls < LOW_FUEL_CALL_LIMIT) ++flight->lowFuelCalls;
        return true;
    }
    // Each existing member is told to take fuel from the tanker's lead plane.
    for (ObjectId id : flight->members)
        if (Plane* plane = GetPlane(id)) plane->refueller = tanker->members[0];
    flight->tankerFlight = tanker->id;
    // The meeting point is planned at the tanker's altitude and at the flight's cruise speed for
    // that altitude.
    GetFlightInterceptPoint(flight->id, tanker->id, flight->targetPos, GetCruiseSpeed(flight->planeType, tanker->pos[2]),
                            tanker->pos[2]);
    SetFlightMode(flight->id, AI_INTERCEPTING_TO_REFUEL);
    return true;
}

// INTERCEPT: the flight takes the target its waypoint names.
void startRouteIntercept(Flight* flight) {
    // Like the refuel, the intercept is taken up only from cruising. Either way the caller
    // advances the waypoint.
    if (flight->mode != AI_CRUISING) return;
    if (flight->targetKind == TARGET_FLIGHT) {
        Flight* target = GetFlight(flight->targetId);
        if (!target) return;
        // If no intercept point is found, the mode and flags stay unchanged.
        if (!GetFlightInterceptPoint(flight->id, target->id, flight->targetPos, GetPlaneMaxSpeed(flight), INTERCEPT_DOWN))
            return;
        SetFlightMode(flight->id, AI_INTERCEPTING_FLIGHT);
        flight->flags |= FLIGHT_ATTACKING;
        // The target records its attacker only on the machine that owns it.
        if (ownsHere(target->ownerNetId)) target->attackerFlight = flight->id;
        SetFlightSubroutePoint(flight, 0.0);
    } else if (flight->targetKind == TARGET_GROUP) {
        Group* group = GetGroup(flight->targetId);
        if (!group) return;
        SetFlightMode(flight->id, AI_INTERCEPTING_GBASED);
        UpdateFlightTargetGroupPos(flight->id);
        flight->flags |= FLIGHT_ATTACKING;
        if (ownsHere(group->ownerNetId)) group->attackerFlight = flight->id;
        SetFlightSubroutePoint(flight, 0.0);
    }
}

// Returns null for an unknown plane, an index outside the array or a flight slot that is not
// found.
const Waypoint* planeWaypoint(ObjectId planeId, int n) {
    const Plane* plane = GetPlane(planeId);
    if (!plane || n < 0 || n >= FLIGHT_WAYPOINTS) return nullptr;
    const Flight* flight = GetFlightSlot(plane->flight);
    return flight ? &flight->waypoints[n] : nullptr;
}

}  // namespace

// A task number past the name table gives an empty name.
const char* GetTaskName(std::uint8_t task) { return task < WAYPOINT_TASK_NAME_COUNT ? WaypointTaskNames[task] : ""; }

// out is left untouched when the waypoint cannot be found.
void GetPlaneWaypointPos(std::int32_t out[2], ObjectId planeId, int n) {
    const Waypoint* waypoint = planeWaypoint(planeId, n);
    if (!waypoint) return;
    out[0] = waypoint->x;
    out[1] = waypoint->z;
}

double GetPlaneWaypointAltitude(ObjectId planeId, int n) {
    const Waypoint* waypoint = planeWaypoint(planeId, n);
    return waypoint ? waypoint->altitude : 0.0;
}

// A field of -1 means the time is unset.
bool IsGameTimeSet(const GameTime& time) { return time.hour != -1 && time.minute != -1 && time.second != -1; }

// A waypoint with an unset time never counts as reached.
bool IsWaypointTimeReached(const Waypoint& waypoint) {
    const GameTime time = WaypointTime(waypoint);
    return IsGameTimeSet(time) && IsGameTimeReached(&time) != 0;
}

void AdvanceWaypoint(std::int16_t flightId) {
    Flight* flight = GetFlight(flightId);
    // A route longer than the record's 30 waypoints (a stale or foreign byte) ends at the 30th.
    if (!flight || flight->currentWaypoint + 1 >= flight->waypointCount ||
        flight->currentWaypoint + 1 >= FLIGHT_WAYPOINTS)
        return;
    // Example: if the old waypoint was at 3000 and apWaypointAltitude still holds 3000, the
    // altitudes follow the new waypoint. If the pilot set 4500, they stay where they are.
    const bool player = isPlayerFlight(flight);
    const float previousAltitude = flight->waypoints[flight->currentWaypoint].altitude;
    ++flight->currentWaypoint;
    if (player && double(previousAltitude) == AutopilotPresets.apWaypointAltitude) followWaypointAltitude(flight);
    const Waypoint& next = flight->waypoints[flight->currentWaypoint];
    // The timed-strike flag always mirrors the new waypoint, so a flag left over from an earlier
    // waypoint is cleared.
    if (IsStrikeWaypointTask(next.task) && IsWaypointTimed(next))
        flight->flags |= FLIGHT_STRIKE_TIMED;
    else
        flight->flags &= static_cast<std::uint8_t>(~FLIGHT_STRIKE_TIMED);
    // A striking flight keeps its sub-route point; every other flight restarts at 0.
    if (flight->mode != AI_STRIKING) SetFlightSubroutePoint(flight, 0.0);
}

void PreviousWaypoint(std::int16_t flightId) {
    Flight* flight = GetFlight(flightId);
    // Waypoint 0 is the lower bound, so stepping back from it does nothing.
    if (flight && flight->currentWaypoint > 0) --flight->currentWaypoint;
}

void LoopBackToPatrolStart(std::int16_t flightId) {
    Flight* flight = GetFlight(flightId);
    if (!flight) return;
    // Steps back while the waypoint before is a PATROL. Example: with PATROL at 2-4 and
    // PATROL_LOOP at 5, the index goes from 5 to 2. The upper bound keeps index-1 inside the
    // array.
    while (flight->currentWaypoint > 0 && flight->currentWaypoint <= FLIGHT_WAYPOINTS &&
           flight->waypoints[flight->currentWaypoint - 1].task == TASK_PATROL)
        PreviousWaypoint(flightId);
}

void ReachWaypoint(std::int16_t flightId) {
    Flight* flight = GetFlight(flightId);
    if (!flight) return;
    const Waypoint* waypoint = currentWaypointOf(flight);
    if (!waypoint) return;
    const std::uint8_t task = waypoint->task;
    // A patrol loop only leaves once its time is reached; otherwise the flight goes back to the
    // start of the patrol. No other task work runs for it.
    if (task == TASK_PATROL_LOOP) {
        if (IsWaypointTimeReached(*waypoint)) {
            flight->flags &= static_cast<std::uint8_t>(~FLIGHT_STRIKE_TIMED);
            AdvanceWaypoint(flightId);
        } else {
            LoopBackToPatrolStart(flightId);
        }
        return;
    }
    // This relies on task numbering, so it applies to every task numbered above TAKEOFF.
    if (task > TASK_TAKEOFF && isPlayerFlight(flight)) askSkipToStop();
    // When the player plane leads an active flight, the waypoint advances without starting refuel
    // or intercept work and without setting homing. The altitudes follow unconditionally.
    if (PlayerPlaneId >= 0 && flight->members[0] == PlayerPlaneId && flight->active) {
        AdvanceWaypoint(flightId);
        followWaypointAltitude(flight);
        return;
    }
    if (task == TASK_REFUEL) {
        // A failed rendezvous returns before advancing, so the flight stays on the REFUEL
        // waypoint.
        if (!startRefuelRendezvous(flight)) return;
    } else if (task == TASK_INTERCEPT) {
        startRouteIntercept(flight);
    }
    AdvanceWaypoint(flightId);
    // homing switches on once the route passes keyWaypoint and never switches off here.
    if (flight->homing == 0 && flight->currentWaypoint > flight->keyWaypoint) flight->homing = 1;
}

void CheckWaypointReached(std::int16_t flightId, double lookAhead) {
    Flight* flight = GetFlight(flightId);
    if (!flight) return;
    const Waypoint* waypoint = currentWaypointOf(flight);
    if (!waypoint) return;
    // TAKEOFF is reached by its time alone, never by distance, and not while the flight waits in
    // its hangar.
    if (waypoint->task == TASK_TAKEOFF) {
        if (IsWaypointTimeReached(*waypoint) && flight->mode != AI_WAITING_IN_HANGAR) ReachWaypoint(flightId);
        return;
    }
    const Vector3 there = WaypointPosition(*waypoint);
    const double d = Hypot(there.x - flight->pos[0], there.y - flight->pos[1]);
    const bool player = isPlayerFlight(flight);
    // This applies to AI flights, and to the player's flight during a skip. An active flight asks
    // for landing, while an inactive one goes straight to landing mode with a 30 countdown and its
    // landing airbase as home. The distance checks below still run.
    if (waypoint->task == TASK_LAND && (!player || SkipInProgress) && flight->mode == AI_CRUISING &&
        d < LANDING_CALL_RANGE) {
        if (flight->active) {
            RequestLanding(d, flightId);
        } else {
            if (IsHumanFlight(flightId)) askSkipToStop();
            SetFlightRecordMode(flightId, AI_LANDING);
            flight->updateCountdown = 30.0f;
            flight->homeAirbase = flight->landAirbase;
        }
    }
    // Sub-route flights reach their waypoints through the sub-route stepping,
    // except the player's under the autopilot's waypoint mode.
    if (WaypointSubroutes(*waypoint) && !(player && autopilotInWaypointMode())) return;
    // Reached if the flight would cover the remaining distance within lookAhead at its ground
    // speed.
    if (d < flight->groundSpeed * lookAhead) {
        ReachWaypoint(flightId);
        return;
    }
    // The radius is 20 seconds of ground speed, at least 1000 m, and the reach is 1.5 times that.
    // Example: 200 m/s gives 4000 m and a reach of 6000 m, while 30 m/s gives 1000 m and a reach
    // of 1500 m.
    double radius = double(flight->groundSpeed * 20.0f);
    if (radius < 1000.0) radius = 1000.0;
    double reach = 1.5 * radius;
    // A plane type outside the table gets role 0 and the speed-based reach. The listed roles use a
    // fixed reach whatever their speed.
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

void NextPlayerWaypoint() {
    Flight* flight = GetFlight(PlayerFlightId);
    // Only when the player's plane leads the flight. This runs the full reach, including the
    // waypoint's task work.
    if (flight && PlayerPlaneId >= 0 && flight->members[0] == PlayerPlaneId) ReachWaypoint(flight->id);
}

void PrevPlayerWaypoint() {
    Flight* flight = GetFlight(PlayerFlightId);
    if (!flight || PlayerPlaneId < 0 || flight->members[0] != PlayerPlaneId) return;
    PreviousWaypoint(flight->id);
    // Unlike advancing, going back always makes the altitudes follow, even if they were set by
    // hand.
    if (flight->currentWaypoint < FLIGHT_WAYPOINTS) followWaypointAltitude(flight);
}

void SetLandingWaypoint(std::int16_t flightId, std::uint8_t airbase, int n) {
    Flight* flight = GetFlight(flightId);
    const Airbase* base = GetAirbase(airbase);
    // Any invalid flight, airbase or index leaves the waypoint unchanged.
    if (!flight || !base || n < 0 || n >= FLIGHT_WAYPOINTS) return;
    const SSTarget* area = GetTargetArea(base->area);
    Waypoint& waypoint = flight->waypoints[n];
    // The target area's tile gives the waypoint position. Without an area, the airbase position is
    // used, with position[0] going to z and position[1] going to x, matching the north/east
    // pairing below.
    if (area) {
        waypoint.x = MapGridToWorld(area->tileX, 1024);
        waypoint.z = MapGridToWorld(area->tileZ, 1024);
    } else {
        waypoint.z = static_cast<std::int32_t>(base->position[0] * METRES_TO_EIGHT_FEET);
        waypoint.x = static_cast<std::int32_t>(base->position[1] * METRES_TO_EIGHT_FEET);
    }
    waypoint.task = TASK_LAND;
    waypoint.speedFactor = 1.0f;
    waypoint.altitude = 0.0f;
    waypoint.work = 0.0f;
    // Converts the waypoint back to metres to find the distance from the flight.
    const double north = waypoint.z * EIGHT_FEET_IN_METRES - flight->pos[0];
    const double east = waypoint.x * EIGHT_FEET_IN_METRES - flight->pos[1];
    const double cruise = GetCruiseSpeed(flight->planeType, flight->pos[2]);
    // A cruise speed of 0 or a distance beyond the clock's reach gives the
    // longest diversion rather than a time in the past.
    std::int64_t ticks = DIVERSION_TICK_LIMIT;
    if (cruise > 0.0) {
        // Example: 60000 m at 200 m/s gives 300 seconds, which is 300 seconds of ticks unless the
        // limit is smaller. A negative truncation keeps the limit.
        const std::int32_t seconds = truncToInt32(std::hypot(north, east) / cruise);
        if (seconds >= 0) ticks = std::min<std::int64_t>(std::int64_t(TICKS_PER_SECOND) * seconds, DIVERSION_TICK_LIMIT);
    }
    GameTime when;
    CopyGameTime(&GameClock, &when);
    AddGameTimeTicks(&when, static_cast<int>(ticks));
    // The waypoint gets the expected arrival time on the game clock.
    waypoint.day = when.day;
    waypoint.hour = when.hour;
    waypoint.minute = when.minute;
    waypoint.second = when.second;
}

// Starts a REFUEL or INTERCEPT task on the current waypoint without advancing; the rendezvous
// result is ignored.
void StartFlightWaypointTask(Flight* flight) {
    if (!flight) return;
    const Waypoint* waypoint = currentWaypointOf(flight);
    if (!waypoint) return;
    if (waypoint->task == TASK_REFUEL)
        startRefuelRendezvous(flight);
    else if (waypoint->task == TASK_INTERCEPT)
        startRouteIntercept(flight);
}

void AdjustWaypointHeight(int n, double position[3]) {
    const Flight* flight = GetFlight(PlayerFlightId);
    const Plane* plane = GetPlane(PlayerPlaneId);
    // Only the player's flight, and only for a LAND waypoint past index 0; otherwise position is
    // unchanged.
    if (!flight || !plane || n <= 0 || n >= FLIGHT_WAYPOINTS || flight->waypoints[n].task != TASK_LAND) return;
    const Vector3 target{position[0], position[1], position[2]};
    double scale = 0.0;
    // Only the height is replaced, by the glide-down height from the plane's position toward the
    // waypoint. The scale result is not used.
    position[2] = LandingGlideDown(flight, n, plane->fmPosition, target, 10000.0, scale);
}
