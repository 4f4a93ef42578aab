/*
 * Runs each flight's route step and drives planes and flights through the point patterns
 * (sub-routes) of a waypoint task. UpdateFlightRoute first handles mode-specific starts (the taxi
 * call, the hangar take-off time, escort catch-up), then waypoint arrival, strike-target
 * following, lights, low fuel and shadowing. The subroute functions read the task's
 * WaypointSubrouteSet and pick each plane's sub-route by its radio number. Per-plane steps work on
 * the plane in GeneralFlight, while AdvanceFlightSubroute steps an abstract flight along its
 * leader's sub-route; both share afterPointAction to move on or leave the pattern. The remaining
 * queries scan zone cells for contacts, find tankers and send flights home.
 */
#include "ai/flightroute.h"

#include <cmath>

#include "ai/aimode.h"
#include "ai/flightquery.h"
#include "ai/radio.h"
#include "ai/sideserv.h"
#include "ai/tanker.h"
#include "ai/waypoint.h"
#include "ai/wptasks.h"
#include "ai/zones.h"
#include "core/gametime.h"
#include "flight/genflight.h"
#include "flight/planetype.h"
#include "flight/threat.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/groups.h"
#include "sim/jettison.h"
#include "sim/planestate.h"
#include "sim/runway.h"
#include "sim/sides.h"
#include "sim/wpalien.h"

namespace {

constexpr double CONTACT_RANGE_SQUARED = 3.0935844e9;  // (55,620 m)^2
// Compared with DistanceBetweenFlights in FindNearestTanker; a tanker must be strictly closer than
// this.
constexpr double TANKER_RANGE = 2000000.0;
constexpr float PLAYER_LOW_FUEL = 100.0f;
// Caps lowFuelCalls, which counts only the calls that SendRadioMessage accepted.
constexpr std::uint8_t MAX_LOW_FUEL_CALLS = 5;
constexpr std::uint8_t FORMATION_SUPPLY_DROP = 12;
constexpr float STRIKE_AIM_SECONDS = 30.0f;
constexpr int ORDER_SEARCH = 283;
constexpr int ORDER_PATROL = 284;
constexpr int ORDER_FORMATION = 285;
constexpr int CALL_ATTACK = 64;
constexpr int CALL_LOW_FUEL = 138;
constexpr std::uint8_t MODE_DROPPING_SUPPLIES = 23;

// Every mode value at or above AI_CRUISING counts as airborne, so this test depends on the order
// of the mode numbers.
bool airborne(const Flight* flight) { return flight->mode >= AI_CRUISING; }

// Null when the index is past either the array size or the flight's waypoint count, so callers
// never read an unused slot.
Waypoint* currentWaypointOf(Flight* flight) {
    if (flight->currentWaypoint >= FLIGHT_WAYPOINTS || flight->currentWaypoint >= flight->waypointCount)
        return nullptr;
    return &flight->waypoints[flight->currentWaypoint];
}

// SetPlaneAIMode is called only when the mode actually changes.
void setPlaneMode(Plane* plane, std::uint8_t mode) {
    if (plane->aiMode != mode) SetPlaneAIMode(plane->id, mode);
}

void setRecordMode(Flight* flight, std::uint8_t mode) {
    if (flight->mode != mode) SetFlightRecordMode(flight->id, mode);
}

// The leader's call to its flight for an order without spoken words.
void flightOrder(int kind, const Flight* flight, ObjectId leader) {
    // Four values: the leader as a plane object and the flight as the addressee. No spoken-word
    // data is packed.
    const std::int32_t* data =
        PackMessageData(4, std::int32_t(OBJECT_PLANE), std::int32_t(leader), std::int32_t(OBJECT_FLIGHT),
                        std::int32_t(flight->id));
    SendRadioMessage(kind, data, PackAvMessageData(0));
}

void formationOrder(const Flight* flight, ObjectId leader) {
    // Like flightOrder, plus a fifth value: the supply-drop formation number the flight is told to
    // take.
    const std::int32_t* data =
        PackMessageData(5, std::int32_t(OBJECT_PLANE), std::int32_t(leader), std::int32_t(OBJECT_FLIGHT),
                        std::int32_t(flight->id), std::int32_t(FORMATION_SUPPLY_DROP));
    SendRadioMessage(ORDER_FORMATION, data, PackAvMessageData(0));
}

void attackCall(const Flight* flight, ObjectId leader, int slot) {
    const std::int32_t* data =
        PackMessageData(4, std::int32_t(OBJECT_PLANE), std::int32_t(leader), std::int32_t(OBJECT_FLIGHT),
                        std::int32_t(flight->id));
    // The spoken part carries the flight's callsign, its number and the calling plane's slot.
    const std::int32_t* av = PackAvMessageData(3, std::int32_t(flight->callsign),
                                               std::int32_t(flight->callsignNumber), std::int32_t(slot));
    SendRadioMessage(CALL_ATTACK, data, av);
}

bool strikeAction(std::uint8_t action) {
    // Any action from SPT_INGRESS through SPT_STRIKE_THEN_TURN counts, both ends included.
    return action >= SPT_INGRESS && action <= SPT_STRIKE_THEN_TURN;
}

// After a point's action: an escort on patrol keeps circling while its
// charge has not passed its key waypoint; otherwise the point moves on to
// its next one unless the sub-route ends on itself or a circuit's time has
// come, when the flight cruises on to its next waypoint. Returns the point
// the flight's leader flies next (the present one when the flight moved on).
int afterPointAction(Flight* flight, const Waypoint& waypoint, const Subroute& subroute, int index) {
    const int next = subroute.points[index].next;
    const Flight* charge = GetFlight(flight->escortedFlight);
    // The escort keeps circling only while its charge exists and has not passed its key waypoint.
    // A next index beyond the point count keeps it on the present point.
    if (flight->mode == AI_PATROLLING && charge && charge->currentWaypoint <= charge->keyWaypoint) {
        flight->subroutePoint = static_cast<std::uint8_t>(next < subroute.pointCount ? next : index);
        return flight->subroutePoint;
    }
    // Example: a 4-point circuit whose point 3 leads back to 0 loops until the waypoint's time
    // comes. A point whose next is itself or out of range ends the sub-route at once.
    if (next != index && next < subroute.pointCount &&
        (!SubrouteLoops(subroute) || !IsWaypointTimeReached(waypoint))) {
        flight->subroutePoint = static_cast<std::uint8_t>(next);
        return next;
    }
    // Leaving the pattern: the flight record goes back to cruising and the waypoint is marked
    // reached.
    SetFlightRecordMode(flight->id, AI_CRUISING);
    ReachWaypoint(flight->id);
    return index;
}

void forgetEndedChase(Flight* flight) {
    // Clears attackerFlight once the attacker is gone, has left intercept mode or is chasing
    // another target.
    if (flight->attackerFlight < 0) return;
    const Flight* chaser = GetFlight(flight->attackerFlight);
    if (!chaser || chaser->mode != AI_INTERCEPTING_FLIGHT || chaser->targetKind != TARGET_FLIGHT ||
        chaser->targetId != flight->id)
        flight->attackerFlight = -1;
}

// Moves a waypoint onto a position in metres (north, east), and its height
// when asked.
void moveWaypointOnto(Waypoint& waypoint, const double target[3], bool withHeight) {
    // Metres become the waypoint's eight-foot units, truncated toward zero. z holds north and x
    // holds east, matching WaypointPosition.
    waypoint.z = truncToInt32(target[0] * METRES_TO_EIGHT_FEET);
    waypoint.x = truncToInt32(target[1] * METRES_TO_EIGHT_FEET);
    if (withHeight) waypoint.altitude = static_cast<float>(target[2]);
}

bool hasTarget(const Flight* flight) {
    if (flight->targetId < 0) return false;
    if (flight->targetKind == TARGET_FLIGHT) return GetFlight(flight->targetId) != nullptr;
    if (flight->targetKind >= 1 && flight->targetKind <= 3) return GetGroup(flight->targetId) != nullptr;
    return false;
}

void followStrikeTargets(Flight* flight) {
    Waypoint* waypoint = currentWaypointOf(flight);
    // Acts only on the current waypoint, and only when it is the key waypoint and a strike task.
    if (!waypoint || flight->currentWaypoint != flight->keyWaypoint || !IsStrikeWaypointTask(waypoint->task))
        return;
    double target[3] = {0.0, 0.0, 0.0};
    switch (flight->role) {
    case FROLE_ESCORT:
    case FROLE_WW:
    case FROLE_EECM: {
        const Flight* charge = GetFlight(flight->escortedFlight);
        // Escorts move the waypoint onto their charge's target without changing its height, and
        // only when the charge is a kill flight with a live target.
        if (!charge || (charge->role != FROLE_AIR_KILL && charge->role != FROLE_GROUND_KILL) || !hasTarget(charge))
            return;
        GetFlightTargetPos(charge, target);
        moveWaypointOnto(*waypoint, target, false);
        break;
    }
    case FROLE_AIR_KILL:
    case FROLE_GROUND_KILL:
        // A flight already attacking vehicles keeps its waypoint where it is.
        if (!hasTarget(flight) || flight->mode == AI_ATTACKING_VEHICLES) return;
        GetFlightTargetPos(flight, target);
        moveWaypointOnto(*waypoint, target, true);
        // The attack heading is reset at most once per STRIKE_AIM_SECONDS, after the countdown has
        // run down to zero or below. Striking flights are left alone.
        if (flight->mode != AI_STRIKING && !(flight->updateCountdown > 0.0f)) {
            // atan2 of the east difference over the north difference gives the bearing from the
            // flight to the target, in radians.
            waypoint->work = static_cast<float>(std::atan2(target[1] - flight->pos[1], target[0] - flight->pos[0]));
            flight->updateCountdown = STRIKE_AIM_SECONDS;
        }
        break;
    default: break;
    }
}

bool lowFuelCallDue(Flight* flight) {
    const PlaneTypeData& row = PlaneTypeTable[flight->planeType];
    // range is how far the fuel allows at the present speed; toGo is the route distance left.
    const double range = CalcFlightRange(flight, flight->speed);
    const double toGo = FlightDistanceToGo(flight);
    if (flight->mode == AI_ATTACKING_VEHICLES) {
        // Vehicle attackers break off and cruise once the route left exceeds 1.2 times their
        // range. For example, 60 km to go with a 45 km range is over the 54 km limit.
        if (!(toGo > range * 1.2)) return false;
        SetFlightMode(flight->id, AI_CRUISING);
        return true;
    }
    const std::uint8_t mode = flight->mode;
    // The listed modes never make the call. Any other mode calls when the route left exceeds 1.5
    // times the range and fuel is below the type's internal capacity.
    const bool quietMode = (mode >= 1 && mode <= 8) || mode == 10 || mode == 13 || (mode >= 16 && mode <= 18) ||
                           mode == 24;
    return !quietMode && toGo > range * 1.5 && flight->fuel < row.internalFuel;
}

void lowFuelCall(Flight* flight) {
    const ObjectId awacs = GetSideAwacsPlane(GetAllegianceSide(flight->allegiance));
    // With no AWACS on the flight's side, nothing is said and no call is counted.
    if (awacs < 0) return;
    const ObjectId leader = flight->members[0];
    const Plane* leaderPlane = GetPlane(leader);
    const std::int32_t* data = PackMessageData(4, std::int32_t(OBJECT_PLANE), std::int32_t(leader),
                                               std::int32_t(OBJECT_AWACS), std::int32_t(awacs));
    const std::int32_t* av =
        PackAvMessageData(3, std::int32_t(flight->callsign), std::int32_t(flight->callsignNumber),
                          std::int32_t(leaderPlane ? SubrouteSlot(leaderPlane) : 0));
    // Only an accepted message counts, so a refused call is tried again on a later step.
    if (SendRadioMessage(CALL_LOW_FUEL, data, av)) ++flight->lowFuelCalls;
}

}  // namespace

// ---- subroutes ----------------------------------------------------------------------

const WaypointSubrouteSet* WaypointSubroutes(const Waypoint& waypoint) {
    // Tasks at or above SUBROUTE_TASKS have no table entry.
    return waypoint.task < SUBROUTE_TASKS ? SubrouteTaskTable[waypoint.task] : nullptr;
}

// Masks bits 8-9 of flightSlot, giving 0-3. For example, bit 9 set and bit 8 clear gives 2.
int SubrouteSlot(const Plane* plane) { return (plane->flightSlot & WING_NUMBER_MASK) >> 8; }

const Subroute* PlaneSubroute(const Waypoint& waypoint, const Plane* plane) {
    const WaypointSubrouteSet* set = WaypointSubroutes(waypoint);
    return set && plane ? set->wingman[SubrouteSlot(plane)] : nullptr;
}

Vector3 WaypointPosition(const Waypoint& waypoint) {
    // Eight-foot units become metres; the altitude is already in metres.
    return {waypoint.z * EIGHT_FEET_IN_METRES, waypoint.x * EIGHT_FEET_IN_METRES, waypoint.altitude};
}

void SubroutePointPosition(const Waypoint& waypoint, int pointIndex, Vector3& position, int slot) {
    const WaypointSubrouteSet* set = WaypointSubroutes(waypoint);
    if (!set) return;
    // slot is masked to 0-3, so any int picks one of the four sub-routes.
    const Subroute* subroute = set->wingman[slot & 3];
    if (!subroute || pointIndex < 0 || pointIndex >= subroute->pointCount || pointIndex >= SUBROUTE_POINTS) return;
    const SubroutePoint& point = subroute->points[pointIndex];
    // Offsets are turned by the waypoint's work angle and scaled by speedFactor. For example, at
    // angle 0 and scale 2, a point at (100, 50, -10) adds (200, 100, -20).
    const double a = waypoint.work, scale = waypoint.speedFactor;
    position.x += (std::cos(a) * point.offsetX - std::sin(a) * point.offsetY) * scale;
    position.y += (std::cos(a) * point.offsetY + std::sin(a) * point.offsetX) * scale;
    position.z += point.offsetDown * scale;
}

bool PlaneSubroutePosition(const Waypoint& waypoint, Vector3& position) {
    // Works on the plane the general flight model is updating, not on a passed plane.
    const Plane* plane = GeneralFlight.plane;
    const Subroute* subroute = PlaneSubroute(waypoint, plane);
    // Returns false once the plane's point index reaches its sub-route's count.
    if (!subroute || plane->subroutePoint >= subroute->pointCount) return false;
    position = WaypointPosition(waypoint);
    SubroutePointPosition(waypoint, plane->subroutePoint, position, SubrouteSlot(plane));
    return true;
}

void SetFlightSubroutePoint(Flight* flight, double point) {
    if (!flight) return;
    // The player's pattern is laid again on the approach to the point's waypoint.
    for (ObjectId member : flight->members)
        if (Plane* plane = GetPlane(member)) plane->subrouteFollow = 0;
    const Waypoint* waypoint = currentWaypointOf(flight);
    const WaypointSubrouteSet* set = waypoint ? WaypointSubroutes(*waypoint) : nullptr;
    if (!set) return;
    double value = point;
    // value is wrapped in place and carried from member to member, so each later member wraps the
    // value already wrapped for the one before. For example, point 5 on a 4-point sub-route wraps
    // into 0..3.
    for (int slot = 0; slot < FLIGHT_MEMBERS; ++slot) {
        Plane* plane = GetPlane(flight->members[slot]);
        if (!plane) continue;
        const Subroute* subroute = set->wingman[SubrouteSlot(plane)];
        if (!subroute || subroute->pointCount == 0) continue;
        WrapDouble(value, 0.0, subroute->pointCount - 1.0);
        plane->subroutePoint = static_cast<std::uint8_t>(truncToInt32(value));
        // The flight's point follows member slot 0 only.
        if (slot == 0) flight->subroutePoint = plane->subroutePoint;
    }
}

bool SubrouteLoops(const Subroute& subroute) {
    if (subroute.pointCount == 0 || subroute.pointCount > SUBROUTE_POINTS) return false;
    // Example: with 5 points, a last next of 1 makes a circuit; a next of 4 (the point itself) or
    // higher does not.
    return subroute.points[subroute.pointCount - 1].next < subroute.pointCount - 1;
}

int CheckPlanePastSubRoutePoint(ObjectId planeId, const Waypoint& waypoint, std::uint8_t action) {
    Plane* plane = GetPlane(planeId);
    const Subroute* subroute = PlaneSubroute(waypoint, plane);
    if (!subroute) return -1;
    // The count is clamped to the array size.
    const int count = subroute->pointCount < SUBROUTE_POINTS ? subroute->pointCount : SUBROUTE_POINTS;
    for (int i = 0; i < count; ++i) {
        if (subroute->points[i].action != action) continue;
        // The point after it, but never past the last point.
        const int after = i + 1 < count ? i + 1 : count - 1;
        // The plane only ever moves forward, so a plane already past the point keeps its place.
        if (plane->subroutePoint < after) plane->subroutePoint = static_cast<std::uint8_t>(after);
        return i;
    }
    return -1;
}

ObjectId SubrouteLeadPlane(const Flight* flight, const Waypoint& waypoint, int& slot, int pointIndex) {
    const int member = slot & 3;
    const ObjectId self = flight->members[member];
    const Plane* plane = GetPlane(self);
    const Subroute* own = PlaneSubroute(waypoint, plane);
    if (!own) return self;
    // While the flight cruises, a point that starts a task (ingress, search, patrol, supply drop)
    // makes every member follow the leader.
    if (flight->mode == AI_CRUISING && pointIndex >= 0 && pointIndex < own->pointCount) {
        const std::uint8_t action = own->points[pointIndex].action;
        if (action == SPT_INGRESS || action == SPT_START_SEARCH || action == SPT_START_PATROL ||
            action == SPT_START_SUPPLY_DROP)
            return flight->members[0];
    }
    // Otherwise, members before this one on the same sub-route are counted, and the nearest by
    // squared 3D distance is the one to follow. For example, member 3 with members 0 and 2 on its
    // sub-route gets slot 2 and follows whichever of them is closer.
    int before = 0;
    ObjectId nearest = self;
    double nearestDistance = 0.0;
    for (int i = 0; i < member; ++i) {
        const Plane* other = GetPlane(flight->members[i]);
        if (!other || PlaneSubroute(waypoint, other) != own) continue;
        ++before;
        const double d = DistanceSquared3D(other->fmPosition, plane->fmPosition);
        // nearest == self means no match has been found yet, so the first match is always taken.
        if (nearest == self || d < nearestDistance) {
            nearest = other->id;
            nearestDistance = d;
        }
    }
    slot = before;
    return nearest;
}

void AdvancePlaneSubroute(const Waypoint& waypoint) {
    GeneralFlightState& s = GeneralFlight;
    Plane* plane = s.plane;
    Flight* flight = s.flight;
    const Subroute* subroute = PlaneSubroute(waypoint, plane);
    if (!flight || !subroute || plane->subroutePoint >= subroute->pointCount) return;
    const int index = plane->subroutePoint;
    // At task-start points a wingman switches its own mode. The leader instead radios the order,
    // unless the flight is already in that mode.
    const bool leader = flight->members[0] == plane->id;
    switch (subroute->points[index].action) {
    case SPT_INGRESS:
        if (!leader) setPlaneMode(plane, AI_STRIKING);
        else if (flight->mode != AI_STRIKING) attackCall(flight, plane->id, SubrouteSlot(plane));
        break;
    case SPT_STRIKE_NOW:
    case SPT_STRIKE_PASS:
    case SPT_STRIKE_THEN_TURN: setPlaneMode(plane, AI_STRIKING); break;
    case SPT_EGRESS: setPlaneMode(plane, AI_CRUISING); break;
    case SPT_START_SEARCH:
        if (!leader) setPlaneMode(plane, AI_SEARCHING);
        else if (flight->mode != AI_SEARCHING) flightOrder(ORDER_SEARCH, flight, plane->id);
        break;
    case SPT_SEARCH: setPlaneMode(plane, AI_SEARCHING); break;
    case SPT_START_PATROL:
        if (!leader) setPlaneMode(plane, AI_PATROLLING);
        else if (flight->mode != AI_PATROLLING) flightOrder(ORDER_PATROL, flight, plane->id);
        break;
    case SPT_PATROL: setPlaneMode(plane, AI_PATROLLING); break;
    case SPT_START_SUPPLY_DROP:
        if (!leader) setPlaneMode(plane, MODE_DROPPING_SUPPLIES);
        else if (flight->mode != MODE_DROPPING_SUPPLIES) formationOrder(flight, plane->id);
        break;
    case SPT_DROP_SUPPLIES: setPlaneMode(plane, MODE_DROPPING_SUPPLIES); break;
    default: break;
    }
    const int next = subroute->points[index].next;
    // Wingmen just step to the next point when it exists; only the leader can end the pattern,
    // through afterPointAction.
    if (!leader) {
        if (next < subroute->pointCount) plane->subroutePoint = static_cast<std::uint8_t>(next);
        return;
    }
    plane->subroutePoint = static_cast<std::uint8_t>(afterPointAction(flight, waypoint, *subroute, index));
}

void AdvanceFlightSubroute(Flight* flight, const Waypoint& waypoint) {
    if (!flight) return;
    const WaypointSubrouteSet* set = WaypointSubroutes(waypoint);
    if (!set) return;
    const Plane* leaderPlane = GetPlane(flight->members[0]);
    // The abstract flight follows the sub-route of its leader's radio number, or sub-route 0 when
    // there is no leader.
    const Subroute* subroute = set->wingman[leaderPlane ? SubrouteSlot(leaderPlane) : 0];
    if (!subroute || flight->subroutePoint >= subroute->pointCount) return;
    const int index = flight->subroutePoint;
    const std::uint8_t action = subroute->points[index].action;
    if (strikeAction(action)) {
        if (flight->mode != AI_STRIKING) attackCall(flight, flight->members[0], 0);
        if (IsHumanFlight(flight->id)) PlayerFlightChanged = 1;
    } else if (action == SPT_EGRESS) {
        setRecordMode(flight, AI_CRUISING);
    } else if (action == SPT_START_SEARCH || action == SPT_SEARCH) {
        setRecordMode(flight, AI_SEARCHING);
    } else if (action == SPT_START_PATROL || action == SPT_PATROL) {
        setRecordMode(flight, AI_PATROLLING);
    } else if (action == SPT_START_SUPPLY_DROP || action == SPT_DROP_SUPPLIES) {
        // A flight not yet in the supply-drop formation is only ordered into it; a flight already
        // in that formation switches its mode.
        if (flight->formation != FORMATION_SUPPLY_DROP)
            formationOrder(flight, flight->members[0]);
        else
            setRecordMode(flight, MODE_DROPPING_SUPPLIES);
    }
    // Runs after every action, including those that changed nothing, so the flight always either
    // moves on or leaves the pattern.
    afterPointAction(flight, waypoint, *subroute, index);
}

void ApplySubroutePointAction(const Waypoint& waypoint) {
    Plane* plane = GeneralFlight.plane;
    const Subroute* subroute = PlaneSubroute(waypoint, plane);
    if (!subroute || plane->subroutePoint >= subroute->pointCount) return;
    // Only continuing actions are applied here; start actions are left to AdvancePlaneSubroute.
    switch (subroute->points[plane->subroutePoint].action) {
    case SPT_STRIKE_NOW:
    case SPT_STRIKE_PASS:
    case SPT_STRIKE_THEN_TURN: setPlaneMode(plane, AI_STRIKING); break;
    case SPT_SEARCH: setPlaneMode(plane, AI_SEARCHING); break;
    case SPT_PATROL: setPlaneMode(plane, AI_PATROLLING); break;
    case SPT_DROP_SUPPLIES: setPlaneMode(plane, MODE_DROPPING_SUPPLIES); break;
    default: break;
    }
}

// ---- the route step -----------------------------------------------------------------

void UpdateFlightRoute(Flight* flight, double elapsed) {
    if (!flight) return;
    // Runs first so that no later step acts on a chase that has ended.
    forgetEndedChase(flight);

    bool goOn = true;
    switch (flight->mode) {
    case AI_TAXIING:
        // leaderCalled makes the taxi radio call happen only once.
        if (!flight->leaderCalled) {
            LeaderRadioFlight(flight->id, 1);
            flight->leaderCalled = 1;
        }
        break;
    case AI_WAITING_IN_HANGAR: {
        const Waypoint* waypoint = currentWaypointOf(flight);
        if (waypoint && waypoint->task != TASK_TAKEOFF) {
            // Outside game mode 7, a hangar flight that is not at its take-off waypoint does
            // nothing more this step.
            if (GameMode != 7) return;
            goOn = false;  // game mode 7 goes on with the strike waypoints
        } else {
            // A flight at its take-off waypoint starts taxiing at its time and
            // asks its airbase for the runway: the tower's taxi clearance names
            // the runway end its planes taxi to (a helicopter is given the
            // departure at once).
            if (waypoint && IsWaypointTimeReached(*waypoint)) {
                SetFlightMode(flight->id, AI_TAXIING);
                RequestRunway(flight->id);
            }
            return;
        }
        break;
    }
    case AI_CRUISING:
        if (IsEscortingFlight(flight)) {
            const Flight* charge = GetFlight(flight->escortedFlight);
            // An escort behind its charge in the same mission reaches a waypoint on each step
            // until it catches up.
            if (charge && charge->mission == flight->mission && flight->currentWaypoint < charge->currentWaypoint)
                ReachWaypoint(flight->id);
        }
        break;
    default: break;
    }

    // goOn is false only in the game-mode-7 hangar case, which skips the arrival check but still
    // follows targets.
    if (goOn) CheckWaypointReached(flight->id, elapsed);
    followStrikeTargets(flight);
    if (flight->mode != AI_WAITING_IN_HANGAR) UpdateFlightLights(flight);

    // The player's flight only gets PlayerFlightChanged set when its fuel is below
    // PLAYER_LOW_FUEL; none of the AI calls below apply to it.
    if (flight->id == PlayerFlightId) {
        if (flight->fuel < PLAYER_LOW_FUEL) PlayerFlightChanged = 1;
        return;
    }
    // Guards the read of the plane type table.
    if (flight->planeType >= PLANE_TYPE_COUNT) return;
    const PlaneTypeData& row = PlaneTypeTable[flight->planeType];
    // Only types with refuelling equipment make the call, and at most MAX_LOW_FUEL_CALLS times.
    if (row.refuelEquipment != 0 && flight->lowFuelCalls < MAX_LOW_FUEL_CALLS && lowFuelCallDue(flight))
        lowFuelCall(flight);
    if (row.role != ROLE_HELICOPTER && flight->mode != AI_WAITING_IN_HANGAR) AnnounceFlightTerritory(flight);
    // A shadowing flight whose target flight is gone returns to cruising with no target.
    if (flight->mode == AI_SHADOWING) {
        const Flight* target = flight->targetKind == TARGET_FLIGHT ? GetFlight(flight->targetId) : nullptr;
        if (!target) {
            SetFlightMode(flight->id, AI_CRUISING);
            flight->targetKind = TARGET_NONE;
            flight->targetId = -1;
        }
    }
}

// ---- flight queries -----------------------------------------------------------------

bool IsEscortingFlight(Flight* flight) {
    if (!flight) return false;
    const Flight* charge = GetFlight(flight->escortedFlight);
    // A missing charge also clears escortedFlight, so later checks see no escort at all.
    if (!charge) {
        flight->escortedFlight = -1;
        return false;
    }
    const Waypoint* waypoint = currentWaypointOf(flight);
    // Escorts stop escorting while landing or refuelling, and while their charge is not airborne.
    if (waypoint && (waypoint->task == TASK_LAND || waypoint->task == TASK_REFUEL)) return false;
    if (!airborne(charge)) return false;
    if (flight->role != FROLE_ESCORT && flight->role != FROLE_WW && flight->role != FROLE_EECM) return false;
    // At its own key waypoint, the escort is released while its charge has not passed its charge's
    // key waypoint.
    if (flight->currentWaypoint == flight->keyWaypoint && charge->currentWaypoint <= charge->keyWaypoint)
        return false;
    return true;
}

bool ScanForContacts(Flight* flight) {
    if (!flight) return false;
    FlightZoneCell* cell = GetFlightZone(flight->zoneCell[0], flight->zoneCell[1]);
    if (!cell) return false;
    const Flight* nearest = nullptr;
    double best = CONTACT_RANGE_SQUARED;
    // Only flights in the searcher's own zone cell are examined.
    for (Flight* other = cell->head; other; other = NextZonedFlight(other)) {
        const Flight* contact = GetFlight(other->id);
        // contact != other skips entries whose id resolves to a different record. Active flights
        // are skipped, so only abstract ones are matched.
        if (!contact || contact != other || contact->active || !AreEnemies(flight->allegiance, contact->allegiance))
            continue;
        const Vector3 there = {contact->pos[0], contact->pos[1], contact->pos[2]};
        // An enemy qualifies when it is over ground friendly to the searcher, or when it targets a
        // flight of the searcher's mission.
        bool worth = IsPositionFriendly(there, flight->allegiance);
        if (!worth && contact->targetKind == TARGET_FLIGHT) {
            const Flight* victim = GetFlight(contact->targetId);
            worth = victim && victim->mission == flight->mission;
        }
        if (!worth) continue;
        const double dn = contact->pos[0] - flight->pos[0];
        const double de = contact->pos[1] - flight->pos[1];
        const double dd = contact->pos[2] - flight->pos[2];
        const double d2 = dn * dn + de * de + dd * dd;
        // Must be strictly closer than the best so far; the search starts at
        // CONTACT_RANGE_SQUARED, so anything farther is ignored.
        if (d2 < best) {
            best = d2;
            nearest = contact;
        }
    }
    if (!nearest) return false;
    flight->targetKind = TARGET_FLIGHT;
    flight->targetId = nearest->id;
    // The target is revealed to the searcher's allies, and the searcher switches to dogfighting.
    RevealFlightToAllies(nearest->id, flight->allegiance);
    SetFlightRecordMode(flight->id, AI_DOGFIGHTING);
    return true;
}

bool IsStrikeWaypointTask(std::uint8_t task) { return task >= TASK_FIRST_STRIKE && task <= TASK_LAST_STRIKE; }

void JettisonFlightStores(Flight* flight) {
    if (!flight) return;
    // Only members that still exist drop their stores.
    for (const ObjectId member : flight->members)
        if (GetPlane(member)) JettisonStores(member);
}

void HeadHome(Flight* flight) {
    if (!flight || flight->waypointCount == 0) return;
    flight->homing = 1;
    // The last index is clamped to the array size. For example, 12 waypoints give index 11.
    const int last = flight->waypointCount < FLIGHT_WAYPOINTS ? flight->waypointCount : FLIGHT_WAYPOINTS;
    flight->currentWaypoint = static_cast<std::uint8_t>(last - 1);
}

Flight* GetPlaneFlight(ObjectId planeId) {
    const Plane* plane = GetPlane(planeId);
    return plane ? GetFlight(plane->flight) : nullptr;
}

std::int16_t FindNearestTanker(std::int16_t flightId) {
    const Flight* flight = GetFlight(flightId);
    if (!flight || flight->planeType >= PLANE_TYPE_COUNT) return -1;
    const std::uint8_t equipment = PlaneTypeTable[flight->planeType].refuelEquipment;
    // Only equipment values 1 and 2 can refuel. Value 1 also needs a refueller of kind 1, while
    // value 2 accepts any kind.
    if (equipment != 1 && equipment != 2) return -1;
    std::int16_t found = -1;
    double best = TANKER_RANGE;
    for (const Refueller& refueller : Refuellers) {
        if (refueller.plane < 0 || (equipment == 1 && refueller.kind != 1)) continue;
        const Plane* tanker = GetPlane(refueller.plane);
        const Flight* tankerFlight = tanker ? GetFlight(tanker->flight) : nullptr;
        // A tanker counts only while its flight is patrolling and allied with the asking flight.
        if (!tankerFlight || tankerFlight->mode != AI_PATROLLING ||
            !AreAllied(flight->allegiance, tankerFlight->allegiance))
            continue;
        const double d = DistanceBetweenFlights(flightId, tankerFlight->id);
        if (d < best) {
            best = d;
            found = tankerFlight->id;
        }
    }
    return found;
}
