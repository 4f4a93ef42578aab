/*
 * Flies the non-combat airborne AI modes for the plane loaded in GeneralFlight. Each handler reads
 * that plane's flight, lets wingmen fly formation where it finds a lead, and otherwise writes
 * required heading, altitude and speed before calling a steering law. The route-following handlers
 * share PlaneRouteGoal, which also steps the plane along its waypoint's sub-route, and the patrol
 * and drop handlers share one banked-turn leg. A handler whose target flight or tanker no longer
 * resolves hands the flight back to cruising.
 */
#include "ai/intercept.h"

#include <cmath>

#include "ai/abstractflt.h"
#include "ai/aimode.h"
#include "ai/flightquery.h"
#include "ai/flightroute.h"
#include "ai/formation.h"
#include "ai/steering.h"
#include "ai/wptasks.h"
#include "flight/ailaws.h"
#include "flight/genflight.h"
#include "flight/planetype.h"
#include "sim/flights.h"
#include "sim/parachute.h"
#include "sim/planequery.h"
#include "sim/sides.h"
#include "sim/wpalien.h"

namespace {

constexpr double FULL_SPEED_DISTANCE = 100000.0;    // m from the intercept point
// Shadow aims this many seconds of the target's travel ahead of it: a target at 100 m/s gives a
// point 27 km ahead.
constexpr double SHADOW_LEAD_TIME = 270.0;          // s ahead of the shadowed flight
constexpr double SHADOW_CLOSING_TIME = 300.0;       // s to close on the shadowing point
// Speed times this is the radius of a turn at PATROL_TURN_LIMIT: 100 m/s gives about 1910 m, which
// Patrol uses as its reach radius.
constexpr double PATROL_TURN_RADIUS_FACTOR = 19.098593739985176;  // 1 / 0.052359875 rad/s
constexpr double PATROL_TURN_LIMIT = 0.052359875;   // rad/s
// Divided by speed it gives the area patrols' turn-rate limit: 3.924 / 100 m/s = 0.039 rad/s, so
// faster planes turn more slowly.
constexpr double AREA_PATROL_LOAD = 3.924;          // m/s2: the fixed turn load of the area patrols
constexpr double DROP_TURN_LIMIT = 0.08726646;      // rad/s
constexpr double PATROL_ROLL_RATE = 1.04719752;     // rad/s
constexpr double DROP_DISTANCE = 1000.0;            // m from the drop point
constexpr double LOW_DROP_HEIGHT = 152.4;           // m above the ground
constexpr double MID_DROP_HEIGHT = 304.8;
constexpr int SUPPLY_LOAD = 100;                    // the load's opening delay (ticks)
constexpr int SUPPLY_KIND_HIGH = 7;
constexpr int SUPPLY_KIND_LOW = 8;
constexpr int SUPPLY_KIND_MID = 9;
constexpr std::uint8_t FORMATION_ELEMENT = 5;
constexpr std::uint8_t FORMATION_TRAIL = 9;

double bearingTo(const Vector3& point) {
    const GeneralFlightState& s = GeneralFlight;
    return std::atan2(point.y - s.position.y, point.x - s.position.x);
}

double distanceTo(const Vector3& point) {
    const GeneralFlightState& s = GeneralFlight;
    return Hypot(point.x - s.position.x, point.y - s.position.y);
}

Vector3 interceptPoint(const Flight* flight) {
    return {flight->targetPos[0], flight->targetPos[1], flight->targetPos[2]};
}

bool isLeader(const Flight* flight, const Plane* plane) { return flight->members[0] == plane->id; }

// Wingmen fly `formation` at their position on the flight leader; true when one did.
bool wingmanInFormation(const Flight* flight, std::uint8_t formation) {
    const Plane* plane = GeneralFlight.plane;
    // False sends the caller back to the leader's own logic: for the leader itself, or when the
    // leader slot is empty (negative).
    if (isLeader(flight, plane) || flight->members[0] < 0) return false;
    return FlyFormation(flight->members[0], GetWingPosition(*plane), formation);
}

// Heads for the intercept point: best climb far out, full speed at the
// point's height within 100 km.
void headForInterceptPoint(const Flight* flight, double distance) {
    GeneralFlightState& s = GeneralFlight;
    const Vector3 point = interceptPoint(flight);
    s.requiredHeading = bearingTo(point);
    if (distance < FULL_SPEED_DISTANCE) {
        s.requiredAltitude = point.z;
        s.requiredSpeed = GetPlaneMaxSpeed(s.plane);
    } else {
        double climbSpeed = 0.0, climbDown = 0.0;
        GetClimbPerformance(s.plane->type, climbSpeed, climbDown);
        s.requiredSpeed = climbSpeed;
        s.requiredAltitude = climbDown;
    }
}

// The patrol's banked-turn flying toward the goal (Patrol and DropSupplies).
void flyPatrolLeg(const Vector3& goal, double climbGain, double turnLimit, double terrainMargin) {
    GeneralFlightState& s = GeneralFlight;
    s.requiredHeading = bearingTo(goal);
    s.requiredAltitude = goal.z;
    // Vertical speed grows with height error and airspeed; z grows downward, so a goal 500 m above
    // at 100 m/s with gain 0.0004 gives -20 m/s, a climb.
    s.requiredVerticalSpeed = (goal.z - s.position.z) * s.speed * climbGain;
    // Climbs are allowed at least 0.42 x speed, or the plane's own climbLimit if that is steeper;
    // descents are held to 0.17 x speed.
    const double climbLimit = std::fmin(s.climbLimit, -0.42 * s.speed);
    ClampDouble(s.requiredVerticalSpeed, climbLimit, 0.17 * s.speed);
    s.headingError = WrapAngle(s.requiredHeading - s.track);
    // The track demand is a fifth of the heading error, capped at the caller's limit: a 0.5 rad
    // error gives 0.1, cut to 0.052 under Patrol's limit.
    s.trackDemand = s.headingError * 0.2;
    ClampDouble(s.trackDemand, -turnLimit, turnLimit);
    s.maxRollRate = PATROL_ROLL_RATE;
    SteerInBankedTurn(terrainMargin);
    ControlSpeed();
}

// Heads for a goal at its height with 1.25 x the cruise speed there.
void fastToGoal(const Vector3& goal, double altitudeDistance) {
    GeneralFlightState& s = GeneralFlight;
    s.requiredHeading = bearingTo(goal);
    s.requiredAltitude = goal.z;
    s.requiredSpeed = 1.25 * GetCruiseSpeed(s.plane->type, goal.z);
    SteerToHeadingAndAltitude(1.0, 1.0, 8.0, altitudeDistance, 25.0, -304.8);
}

// Height bands for the parachute kind: below 152.4 m LOW, 152.4 to 304.8 m inclusive MID, above
// HIGH; a drop at 200 m gives kind 9.
int supplyKind(double height) {
    if (height < LOW_DROP_HEIGHT) return SUPPLY_KIND_LOW;
    if (height <= MID_DROP_HEIGHT) return SUPPLY_KIND_MID;
    return SUPPLY_KIND_HIGH;
}

}  // namespace

bool PlaneRouteGoal(double innerRadius, double outerRadius, Vector3& goal, ObjectId& lead, int& slot) {
    GeneralFlightState& s = GeneralFlight;
    Plane* plane = s.plane;
    Flight* flight = s.flight;
    goal = s.position;
    lead = -1;
    slot = 0;
    if (!flight || flight->currentWaypoint >= FLIGHT_WAYPOINTS || flight->waypointCount == 0) return false;
    const Waypoint& waypoint = flight->waypoints[flight->currentWaypoint];
    goal = WaypointPosition(waypoint);
    Vector3 point;
    if (WaypointSubroutes(waypoint) && PlaneSubroutePosition(waypoint, point)) {
        goal = point;
        const bool reached = innerRadius < 0.0 ? distanceTo(point) < -innerRadius
                                               : HasReachedPoint(plane, point, innerRadius, outerRadius) != 0;
        // The sub-route steps on once the point is reached, but this call still returns the
        // reached point as goal; the next call sees the new one.
        if (reached) AdvancePlaneSubroute(waypoint);
        int position = GetWingPosition(*plane);
        const ObjectId follow = SubrouteLeadPlane(flight, waypoint, position, plane->subroutePoint);
        // The sub-route's lead is taken only when it names another plane; a plane leading its own
        // sub-route keeps lead -1 and flies the goal itself.
        if (follow >= 0 && follow != plane->id) {
            lead = follow;
            slot = position;
        }
    } else if (!isLeader(flight, plane) && flight->members[0] >= 0) {
        lead = flight->members[0];
        slot = GetWingPosition(*plane);
    }
    return true;
}

void InterceptTarget() {
    GeneralFlightState& s = GeneralFlight;
    Plane* plane = s.plane;
    const Flight* flight = s.flight;
    const int position = GetWingPosition(*plane);
    // Wing positions 1 and 3 first try element formation on their element leader; if FlyFormation
    // reports failure they fly the intercept themselves.
    if ((position == 1 || position == 3) && FlyFormation(plane->elementLeader, 1, FORMATION_ELEMENT)) return;
    if (!flight) return;
    const double distance = distanceTo(interceptPoint(flight));
    headForInterceptPoint(flight, distance);
    SteerToHeadingAndAltitude(1.0, 1.0, 8.0, distance, 25.0, -304.8);
}

void InterceptTanker() {
    GeneralFlightState& s = GeneralFlight;
    Flight* flight = s.flight;
    if (!flight) return;
    // Wingmen only trail, so the tanker check, and the return to cruising, is the leader's alone.
    if (!isLeader(flight, s.plane)) {
        wingmanInFormation(flight, FORMATION_TRAIL);
        return;
    }
    if (!GetFlight(flight->tankerFlight)) {
        SetFlightMode(flight->id, AI_CRUISING);
        return;
    }
    const Vector3 point = interceptPoint(flight);
    s.requiredHeading = bearingTo(point);
    s.requiredAltitude = point.z;
    s.requiredSpeed = GetCruiseSpeed(s.plane->type, flight->pos[2]);
    SteerToHeadingAndAltitude(1.0, 1.0, 8.0, 2500.0, 25.0, -304.8);
}

void InterceptToIdentify() {
    GeneralFlightState& s = GeneralFlight;
    const Flight* flight = s.flight;
    if (!flight) return;
    if (!isLeader(flight, s.plane)) {
        wingmanInFormation(flight, FORMATION_TRAIL);
        return;
    }
    const double distance = distanceTo(interceptPoint(flight));
    headForInterceptPoint(flight, distance);
    // A negative margin keeps the plane above the terrain ahead (a positive
    // one would ask the look-ahead for a point under the ground).
    SteerToHeadingAndAltitude(1.0, 1.0, 8.0, distance, 25.0, -1000.0);
}

void Shadow() {
    GeneralFlightState& s = GeneralFlight;
    Flight* flight = s.flight;
    if (!flight) return;
    if (!isLeader(flight, s.plane)) {
        wingmanInFormation(flight, FORMATION_TRAIL);
        return;
    }
    // Only a flight target is shadowed; any other target kind, or none, ends the mode as for a
    // lost target.
    const Flight* target = flight->targetKind == TARGET_FLIGHT && flight->targetId != -1 ? GetFlight(flight->targetId)
                                                                                         : nullptr;
    if (!target) {
        SetFlightMode(flight->id, AI_CRUISING);
        return;
    }
    const double ahead = SHADOW_LEAD_TIME * target->speed;
    const Vector3 point = {target->pos[0] + ahead * std::cos(target->heading),
                           target->pos[1] + ahead * std::sin(target->heading), target->pos[2]};
    s.requiredHeading = bearingTo(point);
    s.requiredAltitude = point.z;
    // Speed covers the current gap in 300 s: 30 km gives 100 m/s, falling toward zero as the plane
    // nears a point that keeps moving with the target.
    s.requiredSpeed = distanceTo(point) / SHADOW_CLOSING_TIME;
    SteerToHeadingAndAltitude(1.0, 1.0, 5.0, 2000.0, 25.0, -304.8);
}

void EvadeIntercept() {
    GeneralFlightState& s = GeneralFlight;
    Flight* flight = s.flight;
    if (!flight) return;
    Vector3 goal;
    ObjectId lead = -1;
    int slot = 0;
    // The evasion point wins; the route goal and its sub-route lead are used only when
    // EvasionPoint finds none, so lead stays -1 otherwise.
    if (!EvasionPoint(flight, goal)) PlaneRouteGoal(250.0, 1000.0, goal, lead, slot);
    if (!isLeader(flight, s.plane)) {
        if (lead < 0) {
            lead = flight->members[0];
            slot = GetWingPosition(*s.plane);
        }
        if (lead >= 0 && FlyFormation(lead, slot, flight->formation)) return;
    }
    // Leaders, and wingmen whose formation failed, run to the goal with a 5000 m altitude
    // distance.
    fastToGoal(goal, 5000.0);
}

void Escape() {
    GeneralFlightState& s = GeneralFlight;
    Flight* flight = s.flight;
    if (!flight) return;
    if (wingmanInFormation(flight, flight->formation)) return;
    // The last waypoint is taken as home, with the count capped to the array; with no waypoints
    // the goal is the plane's current position.
    const int count = flight->waypointCount < FLIGHT_WAYPOINTS ? flight->waypointCount : FLIGHT_WAYPOINTS;
    const Vector3 goal = count > 0 ? WaypointPosition(flight->waypoints[count - 1]) : s.position;
    fastToGoal(goal, 2500.0);
}

void Patrol() {
    GeneralFlightState& s = GeneralFlight;
    Flight* flight = s.flight;
    if (!flight) return;
    Vector3 goal;
    ObjectId lead = -1;
    int slot = 0;
    // A negative inner radius: the route point counts as reached within one turn radius at
    // PATROL_TURN_LIMIT.
    PlaneRouteGoal(-s.speed * PATROL_TURN_RADIUS_FACTOR, 0.0, goal, lead, slot);
    if (lead >= 0 && FlyFormation(lead, slot, flight->formation)) return;
    s.requiredSpeed = 1.25 * GetMinDragSpeed(s.plane->type, s.position.z);
    const bool area = flight->role == FROLE_HVA_PATROL || flight->role == FROLE_LVA_PATROL;
    flyPatrolLeg(goal, 0.0004, area ? AREA_PATROL_LOAD / s.speed : PATROL_TURN_LIMIT, -152.4);
}

void DropSupplies() {
    GeneralFlightState& s = GeneralFlight;
    Plane* plane = s.plane;
    Flight* flight = s.flight;
    if (!flight) return;
    Vector3 goal;
    ObjectId lead = -1;
    int slot = 0;
    PlaneRouteGoal(250.0, 1000.0, goal, lead, slot);
    if (lead >= 0 && FlyFormation(lead, slot, flight->formation)) return;
    // Slow flight at 1.3 x stall speed, with half Patrol's climb gain and its own turn limit.
    s.requiredSpeed = 1.3 * s.stallSpeed;
    flyPatrolLeg(goal, 0.0002, DROP_TURN_LIMIT, -60.96);

    // Releases happen only while the plane's current sub-route point is a drop action; the index
    // checks guard both arrays first.
    if (flight->currentWaypoint >= FLIGHT_WAYPOINTS) return;
    const Subroute* subroute = PlaneSubroute(flight->waypoints[flight->currentWaypoint], plane);
    if (!subroute || plane->subroutePoint >= subroute->pointCount) return;
    if (subroute->points[plane->subroutePoint].action != SPT_DROP_SUPPLIES) return;
    s.flapDemand = 1.0;
    // timer 0 gates each release, and the 200 plus Random15() % 100 it is then set to spaces the
    // loads apart; only releases within 1000 m of the goal count.
    if (plane->timer == 0 && distanceTo(goal) < DROP_DISTANCE) {
        AddParachute(plane->id, plane->pos.x, plane->pos.y, plane->pos.z, SUPPLY_LOAD,
                     supplyKind(s.groundLevel - s.position.z));
        plane->timer = static_cast<std::int16_t>(200 + Random15() % 100);
    }
}
