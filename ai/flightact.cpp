/*
 * Moves flights between abstract and active simulation. ActivateFlight brings an abstract flight
 * up to the present game time, then places each member plane by the flight's mode: in the air, on
 * the ground, in a dogfight or heading for a tanker. Wingmen go to formation slots or along their
 * own sub-route. DeactivateFlight copies the leader's state back into the flight record and stamps
 * the time and fuel from which abstract movement continues. A flight's fuel is the least of its
 * members' fuel, capped by the type's full tanks. ActivateUnitsNear activates local flights and
 * groups near a point and, in a network game, sends each one's state.
 */
#include "ai/flightact.h"

#include <cmath>

#include "ai/abstractflt.h"
#include "ai/landing.h"
#include "ai/aimode.h"
#include "ai/flightroute.h"
#include "ai/placeplane.h"
#include "ai/tanker.h"
#include "ai/wptasks.h"
#include "core/gametime.h"
#include "flight/atmosphere.h"
#include "flight/planetype.h"
#include "missions/readpdl.h"
#include "net/commain.h"
#include "net/net_pending.h"
#include "net/netgb_pending.h"
#include "sim/airbase.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/groups.h"
#include "sim/loadout.h"
#include "sim/wpalien.h"

namespace {

// This relies on every airborne mode being ordered at or after AI_CRUISING.
bool airborneMode(std::uint8_t mode) { return mode >= AI_CRUISING; }

// Planes are put on the ground only offline, or in a co-op game on the comms server.
bool groundPlacementAllowed() { return !NetGameActive || (CoopGame && CommsInfo.comms_server_flag); }

bool simulatedHere(std::int32_t ownerNetId) { return !NetGameActive || ownerNetId == CommsInfo.localId; }

bool fixedWing(const Plane& plane) {
    // A type outside the table counts as not fixed-wing, so such a plane goes to a helipad.
    return plane.type < PLANE_TYPE_COUNT && PlaneTypeTable[plane.type].modelKind == MODEL_FIXED_WING;
}

double waypointDistance(const Flight& flight) {
    if (flight.currentWaypoint >= FLIGHT_WAYPOINTS) return 0.0;
    const Waypoint& wp = flight.waypoints[flight.currentWaypoint];
    // Waypoint coordinates are scaled to metres, with z compared against north (pos[0]) and x
    // against east (pos[1]). A waypoint index out of range gives 0.
    return Hypot(wp.z * EIGHT_FEET_IN_METRES - flight.pos[0], wp.x * EIGHT_FEET_IN_METRES - flight.pos[1]);
}

// The member's place before the mode's placement: the leader at the flight's
// position, a wingman at its formation slot behind the leader (at the
// flight's position when the leader is missing, so that no wingman is put at
// the map's origin).
void memberPlace(const Flight& flight, int slot, ObjectId member, Vector3& position, double& heading,
                 std::uint8_t& subroutePoint) {
    position = {flight.pos[0], flight.pos[1], flight.pos[2]};
    heading = flight.heading;
    subroutePoint = flight.subroutePoint;
    if (slot == 0) return;
    Vector3 station;
    // The position moves to the formation slot only when the slot lookup succeeds.
    if (GetFormationSlotPosition(station, member, flight.members[0], flight.formation, slot)) position = station;
}

bool fliesSubroute(const Flight& flight) {
    switch (flight.mode) {
    case AI_CRUISING:
    case AI_SEARCHING:
    case AI_STRIKING:
    case AI_PATROLLING: break;
    default: return false;
    }
    // Only these four route-flying modes qualify, and only when the current waypoint has
    // sub-routes.
    return flight.currentWaypoint < FLIGHT_WAYPOINTS && WaypointSubroutes(flight.waypoints[flight.currentWaypoint]);
}

// The world position of point `index` of a sub-route of the waypoint.
Vector3 pointPosition(const Waypoint& waypoint, int slot, int index) {
    Vector3 at = WaypointPosition(waypoint);
    SubroutePointPosition(waypoint, index, at, slot);
    return at;
}

void placeOnGround(Flight& flight, Plane& plane, ObjectId id, float fuel, bool runwayStart) {
    plane.fuel = fuel;
    const std::uint8_t airbase = flight.homeAirbase;
    switch (flight.mode) {
    case AI_TAXIING:
    case AI_TURNING_ON_APRON:
    case AI_WAITING_IN_HANGAR:
    case AI_TAXIING_TO_RUNWAY:
        // Helicopters always go to a helipad, whatever the ground mode.
        if (!fixedWing(plane)) {
            PlacePlaneOnHelipad(id, airbase, 0.0f);
        } else if (runwayStart) {
            PlacePlaneOnRunway(id, airbase, 0.0f);
            flight.mode = AI_TAKING_OFF;
        } else {
            PlacePlaneOnApron(id, airbase, 0.0f);
        }
        break;
    default:  // waiting on hold or on the runway, taking off
        if (!fixedWing(plane)) {
            PlacePlaneOnHelipad(id, airbase, 0.0f);
            SetFlightMode(flight.id, AI_TAKING_OFF);
        } else {
            PlacePlaneOnRunway(id, airbase, 0.0f);
            // The flight's runway becomes the base's take-off runway only when the airbase is
            // found.
            if (const Airbase* base = GetAirbase(airbase)) flight.runway = base->takeoffRunway;
        }
        break;
    }
}

}  // namespace

void ActivateFlight(std::int16_t flightId) {
    Flight* flight = GetFlightSlot(flightId);
    if (!flight) return;
    flight->active = 1;
    // A flight on the ground at waypoint 1 is set back to waypoint 0.
    if (!airborneMode(flight->mode) && flight->currentWaypoint == 1) flight->currentWaypoint = 0;

    double elapsed = GameTimeDiff(&flight->lastUpdate, &GameClock);
    // After a long absence the flight moves by the fixed step only, not the whole gap.
    if (elapsed > ACTIVATE_STALE_SECONDS) elapsed = ACTIVATE_STALE_STEP;
    // An airborne flight with no fuel gets the out-of-fuel update instead of a speed.
    if (flight->fuel > 0.0f || !airborneMode(flight->mode)) SetAbstractFlightSpeed(flight);
    else UpdateFlightOutOfFuel(flight, elapsed);
    if (elapsed > 0.0) MoveAbstractFlight(flight, elapsed);

    // A runway start applies only offline, and only to the flight that RunwayStartFlag names (255
    // means none). The flag is cleared at the end, so it applies once.
    const bool runwayStart = !NetGameActive && RunwayStartFlag != 255 && flightId == RunwayStartFlag;
    // This is the fuel change while abstract, negative when fuel was burnt. For example, a flight
    // at 2500 that was deactivated at 3000 takes 500 from each plane.
    const float burnt = flight->fuel - flight->fuelAtDeactivation;
    for (int slot = 0; slot < flight->memberCount && slot < FLIGHT_MEMBERS; ++slot) {
        const ObjectId id = flight->members[slot];
        Plane* plane = GetPlane(id);
        if (!plane) continue;
        Vector3 position;
        double heading = 0.0;
        std::uint8_t subroutePoint = 0;
        memberPlace(*flight, slot, id, position, heading, subroutePoint);
        // A wingman of a flight flying a sub-route is placed along its own sub-route instead of at
        // its formation slot.
        if (slot > 0 && fliesSubroute(*flight))
            subroutePoint = PlaceWingmanOnSubroute(flight, position, heading, slot);
        // Fuel is never negative, whatever the flight burnt while abstract.
        const float fuel = std::fmax(0.0f, plane->fuel + burnt);

        switch (flight->mode) {
        case AI_LANDING:
        case AI_HOLDING_TO_LAND:
            // Landing flights are placed airborne and cruising. Only the leader requests a
            // landing, giving the distance to the current waypoint.
            PlacePlane(id, position, flight->heading, 0.0, 0.0, flight->speed, fuel, AI_CRUISING, 0);
            if (slot == 0) RequestLanding(waypointDistance(*flight), flight->id);
            break;
        case AI_TAXIING:
        case AI_TURNING_ON_APRON:
        case AI_WAITING_IN_HANGAR:
        case AI_TAXIING_TO_RUNWAY:
        case AI_WAITING_ON_HOLD:
        case AI_WAITING_ON_RUNWAY:
        case AI_TAKING_OFF:
            // Outside the cases allowed by groundPlacementAllowed, ground-mode planes are left
            // where they are.
            if (groundPlacementAllowed()) placeOnGround(*flight, *plane, id, fuel, runwayStart);
            break;
        case AI_DOGFIGHTING:
            PlacePlane(id, position, heading, 0.0, 0.0, flight->speed, fuel, AI_DOGFIGHTING, subroutePoint);
            // After each placement, ResumeFlightDogfight sets this flight's planes, and a targeted
            // flight's planes, to cruising.
            ResumeFlightDogfight(flight, id);
            break;
        case AI_REFUELLING:
        case AI_AWAITING_REFUEL:
        case AI_INTERCEPTING_TO_REFUEL:
            // Every refuelling stage resumes as intercepting to refuel, both in the flight record
            // and for each plane, on the flight's heading.
            SetFlightRecordMode(flightId, AI_INTERCEPTING_TO_REFUEL);
            PlacePlane(id, position, flight->heading, 0.0, 0.0, flight->speed, fuel, AI_INTERCEPTING_TO_REFUEL, 0);
            break;
        default:
            PlacePlane(id, position, heading, 0.0, 0.0, flight->speed, fuel, flight->mode, subroutePoint);
            break;
        }
    }

    ClearFlightTargetList(flight);
    if (runwayStart) RunwayStartFlag = 255;
}

std::uint8_t PlaceWingmanOnSubroute(const Flight* flight, Vector3& position, double& heading, int memberIndex) {
    // A current waypoint out of range falls back to waypoint 0.
    const Waypoint& waypoint = flight->waypoints[flight->currentWaypoint < FLIGHT_WAYPOINTS ? flight->currentWaypoint : 0];
    const WaypointSubrouteSet* set = WaypointSubroutes(waypoint);
    // The member index is masked to 0-3 for both the member and the slot.
    const ObjectId member = flight->members[memberIndex & 3];
    int slot = memberIndex & 3;
    // When another plane leads this slot's sub-route, the wingman takes its formation slot behind
    // that plane and keeps the flight's sub-route point.
    const ObjectId lead = SubrouteLeadPlane(flight, waypoint, slot, flight->subroutePoint);
    heading = flight->heading;
    if (lead != member) {
        GetFormationSlotPosition(position, member, lead, flight->formation, slot);
        return flight->subroutePoint;
    }
    const Plane* plane = GetPlane(member);
    const Subroute* leaderRoute = set ? set->wingman[0] : nullptr;
    const Subroute* own = PlaneSubroute(waypoint, plane);
    // When a route is missing or empty, the position is left unchanged.
    if (!leaderRoute || !own || own->pointCount == 0 || leaderRoute->pointCount == 0) return flight->subroutePoint;

    // How far the leader is along sub-route 0.
    double progress = 0.0;
    int index = 0;
    // The loop follows the next links from point 0 to the flight's sub-route point, summing leg
    // lengths. It takes at most pointCount - 1 steps, so a looping chain still ends.
    for (int step = 0; step < leaderRoute->pointCount - 1 && index != flight->subroutePoint; ++step) {
        const int next = leaderRoute->points[index].next;
        if (next >= leaderRoute->pointCount) break;
        progress += Distance2D(pointPosition(waypoint, 0, index), pointPosition(waypoint, 0, next));
        index = next;
    }
    const Vector3 leaderPoint = pointPosition(waypoint, 0, index);
    // The leader's remaining distance to that point is taken off. For example, legs of 1000 and
    // 800 with the flight 300 m short of point 2 give 1500.
    progress -= Hypot(leaderPoint.x - flight->pos[0], leaderPoint.y - flight->pos[1]);

    // The same distance along the wingman's own sub-route.
    const int ownSlot = SubrouteSlot(plane);
    int from = 0;
    int to = own->points[0].next < own->pointCount ? own->points[0].next : 0;
    double fraction = 0.0;
    // The wingman's legs are walked, using up the progress. The walk stops on a zero-length leg
    // (fraction 0), when the progress fits in the leg, on the last step, or on an invalid next
    // link.
    for (int step = 0; step < own->pointCount; ++step) {
        const double leg = Distance2D(pointPosition(waypoint, ownSlot, from), pointPosition(waypoint, ownSlot, to));
        if (leg <= 0.0) {
            fraction = 0.0;
            break;
        }
        const int next = own->points[to].next;
        if (progress <= leg || step + 1 == own->pointCount || next >= own->pointCount) {
            // The fraction is held in [0, 1]: a progress of 500 along a 1000 m leg gives the
            // midpoint, and a negative progress gives the leg's start.
            fraction = std::fmax(0.0, std::fmin(1.0, progress / leg));
            break;
        }
        progress -= leg;
        from = to;
        to = next;
    }
    const Vector3 start = pointPosition(waypoint, ownSlot, from);
    const Vector3 end = pointPosition(waypoint, ownSlot, to);
    position = {start.x + (end.x - start.x) * fraction, start.y + (end.y - start.y) * fraction,
                start.z + (end.z - start.z) * fraction};
    heading = std::atan2(end.y - start.y, end.x - start.x);
    // The return value is the point being flown toward, and it becomes the plane's sub-route
    // point.
    return static_cast<std::uint8_t>(to);
}

void DeactivateFlight(std::int16_t flightId) {
    Flight* flight = GetFlightSlot(flightId);
    if (!flight) return;
    // The leader is synced first, so the stored position, speed and fuel are the ones the next
    // activation moves on from.
    SyncFlightFromLeader(flight);
    if (flight->mode == AI_WAITING_IN_HANGAR && flight->currentWaypoint == 1) flight->currentWaypoint = 0;
    flight->active = 0;
    // This is the baseline from which the next activation measures the fuel burnt while abstract.
    flight->fuelAtDeactivation = flight->fuel;
    flight->lastUpdate = GameClock;
    ResetTankerQueue(flight->members[0]);
}

void SyncFlightFromLeader(Flight* flight) {
    if (!flight) return;
    // The movement fields are copied only when the leader exists, but the fuel is recomputed
    // either way.
    if (const Plane* leader = GetPlane(flight->members[0])) {
        flight->pos[0] = leader->fmPosition.x;
        flight->pos[1] = leader->fmPosition.y;
        flight->pos[2] = leader->fmPosition.z;
        flight->speed = leader->fmSpeed;
        flight->groundSpeed = leader->fmGroundSpeed;
        flight->heading = leader->fmHeading;
        flight->track = leader->fmTrack;
        flight->mach = static_cast<float>(GetMachNumber(leader->fmSpeed, leader->fmPosition.z));
    }
    UpdateFlightFuel(flight);
}

void UpdateFlightFuel(Flight* flight) {
    if (!flight) return;
    bool any = false;
    float least = 0.0f;
    for (ObjectId id : flight->members)
        if (const Plane* plane = GetPlane(id)) {
            // Any member missing from the store is skipped. With none present, the flight's fuel
            // is left as it was.
            if (!any || plane->fuel < least) least = plane->fuel;
            any = true;
        }
    if (!any) return;
    if (flight->planeType < PLANE_TYPE_COUNT) {
        const PlaneTypeData& type = PlaneTypeTable[flight->planeType];
        // Full tanks are the internal fuel, the centre tank and two wing tanks: for example, 5000
        // + 1000 + 2 × 800 = 7600.
        const double most = type.internalFuel + type.centreTankFuel + 2.0 * type.wingTankFuel;
        if (least > most) least = static_cast<float>(most);
    }
    flight->fuel = least;
}

void RefuelFlight(std::int16_t flightId) {
    Flight* flight = GetFlightSlot(flightId);
    if (!flight) return;
    for (ObjectId id : flight->members)
        if (Plane* plane = GetPlane(id)) UpdateFuelCapacity(plane);
    UpdateFlightFuel(flight);
    // The baseline is reset after refuelling, so the next activation sees no fuel change from it.
    flight->fuelAtDeactivation = flight->fuel;
}

void ResumeFlightDogfight(Flight* flight, ObjectId) {
    if (!flight) return;
    SetFlightPlanesMode(flight, AI_CRUISING);
    if (flight->targetKind == TARGET_FLIGHT)
        if (Flight* target = GetFlightSlot(flight->targetId)) SetFlightPlanesMode(target, AI_CRUISING);
}

void ActivateUnitsNear(double north, double east) {
    for (std::int16_t id = 0; id < numflights; ++id) {
        Flight* flight = GetFlightSlot(id);
        // Blank flights and flights owned by another machine are skipped.
        if (!flight || flight->mode == AI_BLANK || !simulatedHere(flight->ownerNetId)) continue;
        // Only inactive flights within range are activated, but every local flight is sent in a
        // network game, near or not.
        if (Hypot(flight->pos[0] - north, flight->pos[1] - east) < ACTIVATE_FLIGHTS_METRES && !flight->active)
            ActivateFlight(id);
        if (NetGameActive) SendNetFlight(id);
    }
    for (std::int16_t id = 0; id < MAX_GROUPS; ++id) {
        Group* group = GetGroup(id);
        if (!group || !simulatedHere(group->ownerNetId)) continue;
        if (Hypot(group->posMetres[0] - north, group->posMetres[1] - east) < ACTIVATE_GROUPS_METRES && !group->active) {
            // The group is marked active before ActivateGroup runs.
            group->active = 1;
            ActivateGroup(group);
        }
        if (NetGameActive) SendNetGroup(id);
    }
}
