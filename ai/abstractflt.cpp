/*
 * Moves a flight as one point and steps its AI mode. UpdateAbstractFlight updates the mode first,
 * then runs engagements above 50 speed. It then sets the speed from the mode, or glides the flight
 * when fuel is out, and finally moves it toward the point its mode picks. Mode changes inside this
 * step go through setMode, so a human flight's change also raises PlayerFlightChanged. pos[2]
 * grows as the flight sinks: it is kept at 0 or below, and no lower than the ceiling value. The
 * leader plane is placed at the flight's point after each move.
 */
#include "ai/abstractflt.h"

#include <cmath>

#include "ai/aimode.h"
#include "ai/flightact.h"
#include "ai/flightquery.h"
#include "ai/flightroute.h"
#include "ai/flightupd.h"
#include "ai/groundattack.h"
#include "ai/radio.h"
#include "ai/sideserv.h"
#include "ai/routetime.h"
#include "ai/strike.h"
#include "flight/atmosphere.h"
#include "flight/planetype.h"
#include "planner/visibility_pending.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/groups.h"
#include "sim/newmiss.h"
#include "sim/planestate.h"
#include "sim/sides.h"
#include "sim/terrain.h"
#include "sim/weapontypes.h"
#include "sim/wpalien.h"

namespace {

constexpr double PI = 3.141592653589793;
// x and y are clamped to 0 through this value after every move.
constexpr double WORLD_EDGE_METRES = 1997537.28;
// pos[2] is never let below this value; smaller values are higher, so this caps the altitude.
constexpr double CEILING_DOWN = -30480.0;
// Least speed for every flight; it also stands for standing still in the ground phases.
constexpr float LEAST_SPEED = 0.001f;
constexpr double GRAVITY = 9.81;
// A ground-kill, HVA-patrol or air-drop flight starts evading when its chaser comes within this;
// it cruises again only beyond EVADE_END. The gap keeps it from flipping between the modes.
constexpr double EVADE_START = 80000.0;
constexpr double EVADE_END = 150000.0;
// An evading flight whose chaser gets closer than this drops its stores and runs for home.
constexpr double ESCAPE_DISTANCE = 15000.0;
constexpr double SEARCH_RADIUS = 50000.0;
constexpr double ATTACK_GROUP_DISTANCE = 15000.0;
constexpr double ATTACK_VEHICLES_DISTANCE = 8000.0;
// An identify intercept reports once inside this horizontal range, or at once if the target is
// already identified.
constexpr double IDENTIFY_DISTANCE = 92700.0;
constexpr double TANKER_JOIN_DISTANCE = 5000.0;
// Passed as the intercept point's altitude argument when chasing a flight; the tanker rendezvous
// passes the tanker's height instead.
constexpr double NO_ALTITUDE = -10000.0;
// The bit of a flight's visibility word tested to tell whether a side has identified it.
constexpr std::uint16_t VISIBILITY_IDENTIFIED = 0x20;
constexpr int REPORT_IDENTIFIED = 182;
constexpr int ORDER_IDENTIFY = 286;

const PlaneTypeData& rowOf(const Flight* flight) { return PlaneTypeTable[flight->planeType]; }
bool isHelicopter(const Flight* flight) { return rowOf(flight).role == ROLE_HELICOPTER; }
double cruise(const Flight* flight) { return GetCruiseSpeed(flight->planeType, flight->pos[2]); }
Vector3 positionOf(const Flight* flight) { return {flight->pos[0], flight->pos[1], flight->pos[2]}; }

// False for a negative index, or one at or past the flight's waypoint count or the array's size,
// leaving out unchanged.
bool waypointTarget(const Flight* flight, int index, Vector3& out) {
    if (index < 0 || index >= flight->waypointCount || index >= FLIGHT_WAYPOINTS) return false;
    out = WaypointPosition(flight->waypoints[index]);
    return true;
}

// Counts member ids of 0 or more; removed members hold negative ids.
int memberCount(const Flight* flight) {
    int count = 0;
    for (ObjectId member : flight->members)
        if (member >= 0) ++count;
    return count;
}

// Ignores height: only x and y count.
double horizontalDistance(const Flight* flight, const Vector3& point) {
    return Hypot(point.x - flight->pos[0], point.y - flight->pos[1]);
}

// Every mode change of this step; a human flight's also tells the displays.
void setMode(Flight* flight, std::uint8_t mode) {
    SetFlightMode(flight->id, mode);
    if (IsHumanFlight(flight->id)) PlayerFlightChanged = 1;
}

void breakOff(Flight* flight) {
    flight->targetKind = TARGET_NONE;
    flight->targetId = -1;
    setMode(flight, AI_CRUISING);
}

// Out when the countdown is 0 or below; the negated test also treats NaN as out.
bool timerOut(const Flight* flight) { return !(flight->updateCountdown > 0.0f); }

// Only an HVA-patrol flight on an AWACS or JSTARS patrol mission registers its leader with the
// side.
void becomeSideService(Flight* flight) {
    const Mission* mission = GetMission(flight->mission);
    if (!mission || flight->role != FROLE_HVA_PATROL) return;
    if (mission->role == MROLE_AWACS_PATROL) RegisterSideAwacs(flight->members[0]);
    if (mission->role == MROLE_JSTARS_PATROL) RegisterSideJstars(flight->members[0]);
}

void leaveApron(Flight* flight) {
    for (ObjectId member : flight->members) {
        if (Plane* plane = GetPlane(member)) {
            plane->apronSlot = -1;
            plane->helipadSlot = -1;
        }
    }
}

bool isInterceptMission(const Flight* flight) {
    const Mission* mission = GetMission(flight->mission);
    return mission && (mission->role == MROLE_SR_INTC || mission->role == MROLE_LR_INTC);
}

// An intercept mission with a target flight goes straight to intercepting. Every other flight
// cruises and may register as side service. All flights then give up their apron and helipad
// slots.
void takeOffDone(Flight* flight) {
    if (isInterceptMission(flight)) {
        if (flight->targetKind == TARGET_FLIGHT && flight->targetId >= 0)
            setMode(flight, AI_INTERCEPTING_FLIGHT);
        else
            setMode(flight, AI_CRUISING);
    } else {
        setMode(flight, AI_CRUISING);
        becomeSideService(flight);
    }
    leaveApron(flight);
}

// True when any pylon holds a valid weapon type whose class is 2.
bool hasGroundWeapons(const Flight* flight) {
    for (std::uint8_t type : flight->pylonLoad)
        if (type > 0 && type < WEAPON_TYPE_ROWS && WeaponTypeTable[type].weaponClass == 2) return true;
    return false;
}

// Looks for the enemy group nearest within 50 km, but takes it as the target only when it is under
// 15 km away horizontally.
void searchForGroups(Flight* flight) {
    if (!hasGroundWeapons(flight)) return;
    // WW flights and the others search the same way (the zone cell's nearest enemy group).
    const std::int16_t groupId = FindEnemyGroupNear(flight->allegiance, flight->pos[0], flight->pos[1], SEARCH_RADIUS);
    const Group* group = GetGroup(groupId);
    if (!group) return;
    const Vector3 there = {group->posMetres[0], group->posMetres[1], group->posMetres[2]};
    if (horizontalDistance(flight, there) < ATTACK_GROUP_DISTANCE) SetFlightTargetGroup(flight->id, groupId);
}

// Only target kinds 1 to 3 name groups; a group with no members left counts as no target.
const Group* targetGroup(const Flight* flight) {
    if (flight->targetKind < 1 || flight->targetKind > 3) return nullptr;
    const Group* group = GetGroup(flight->targetId);
    return group && group->memberCount > 0 ? group : nullptr;
}

const Flight* targetFlight(const Flight* flight) {
    return flight->targetKind == TARGET_FLIGHT ? GetFlight(flight->targetId) : nullptr;
}

// The report to the side's AWACS that the target is identified (only when
// the side has an AWACS plane), and the order to identify it further.
void identifyReport(Flight* flight, const Flight* target, bool report) {
    // Read once here to decide the identify order below; the report itself is sent whether or not
    // the target is identified yet.
    const bool identified = (GetFlightVisibility(target->id, flight->allegiance) & VISIBILITY_IDENTIFIED) != 0;
    const ObjectId leader = flight->members[0];
    const ObjectId awacs = GetSideAwacsPlane(GetAllegianceSide(flight->allegiance));
    const Plane* awacsPlane = GetPlane(awacs);
    if (report && awacsPlane) {
        const Flight* awacsFlight = GetFlight(awacsPlane->flight);
        // The first argument counts the values that follow: seven here, four and five in the packs
        // below, none in the identify order's.
        const std::int32_t* av = PackAvMessageData(
            7, std::int32_t(awacsFlight ? awacsFlight->callsignNumber : 0), std::int32_t(flight->callsign),
            std::int32_t(flight->callsignNumber), 0, std::int32_t(target->allegiance), std::int32_t(target->planeType),
            std::int32_t(IsWinchester(target->members[0]) ? 1 : 0));
        const std::int32_t* data = PackMessageData(4, std::int32_t(OBJECT_PLANE), std::int32_t(leader),
                                                   std::int32_t(OBJECT_AWACS), std::int32_t(awacs));
        SendRadioMessage(REPORT_IDENTIFIED, data, av);
    }
    if (!identified) {
        const std::int32_t* data =
            PackMessageData(5, std::int32_t(OBJECT_PLANE), std::int32_t(leader), std::int32_t(OBJECT_FLIGHT),
                            std::int32_t(target->id), std::int32_t(flight->allegiance));
        SendRadioMessage(ORDER_IDENTIFY, data, PackAvMessageData(0));
    }
}

void moveOnWaypoint(Flight* flight, double elapsed) {
    Vector3 target;
    if (waypointTarget(flight, flight->currentWaypoint, target)) MoveFlightToward(flight, target, elapsed);
}

}  // namespace

// The intercept point is aimed at three quarters of the flight's top speed. Once in range or
// already identified, the flight reports and drops the target. While out of range it only
// refreshes the intercept point, and MoveAbstractFlight steers toward it.
void InterceptToIdentifyStep(Flight* flight, bool reportToAwacs) {
    const Flight* target = targetFlight(flight);
    if (!target) {
        breakOff(flight);
        return;
    }
    GetFlightInterceptPoint(flight->id, target->id, flight->targetPos, 0.75 * GetPlaneMaxSpeed(flight), NO_ALTITUDE);
    const Vector3 there = positionOf(target);
    const bool identified = (GetFlightVisibility(target->id, flight->allegiance) & VISIBILITY_IDENTIFIED) != 0;
    if (horizontalDistance(flight, there) < IDENTIFY_DISTANCE || identified) {
        identifyReport(flight, target, reportToAwacs);
        ClearFlightTargetFlight(flight->id, target->id);
    }
}

void UpdateAbstractFlight(Flight* flight) {
    // A mode of 0 means nothing to update; the checks below also stop when the update empties or
    // blanks the flight.
    if (!flight || flight->mode == 0) return;
    UpdateAbstractFlightMode(flight, FlightStep);
    // Engagements run only above 50 speed, so a flight on the ground or just lifting off does not
    // fight.
    if (flight->speed > 50.0f) ProcessAbstractEngagements(flight);
    // The mode update or an engagement can blank the flight or remove every member, so moving it
    // would act on a dead flight.
    if (flight->mode == 0 || memberCount(flight) == 0) return;
    // Fuel only limits airborne flights: any mode numbered below AI_CRUISING keeps its mode speed
    // with an empty tank.
    if (flight->fuel > 0.0f || flight->mode < AI_CRUISING) {
        SetAbstractFlightSpeed(flight);
    } else {
        // The glide sets its own speed and may crash the flight, removing its members, so the
        // emptiness check runs again.
        UpdateFlightOutOfFuel(flight, FlightStep);
        if (flight->mode == 0 || memberCount(flight) == 0) return;
    }
    MoveAbstractFlight(flight, FlightStep);
}

// Both speed and groundSpeed are set from the mode, floored at LEAST_SPEED; the refuelling modes
// copy the tanker's speed, or cruise when there is no tanker.
void SetAbstractFlightSpeed(Flight* flight) {
    if (!flight || flight->planeType >= PLANE_TYPE_COUNT) return;
    const int type = flight->planeType;
    const double down = flight->pos[2];
    double speed;
    switch (flight->mode) {
    case AI_BLANK:
    case AI_TAXIING:
    case AI_TURNING_ON_APRON:
    case AI_WAITING_IN_HANGAR:
    case AI_WAITING_ON_HOLD:
    case AI_TAXIING_TO_RUNWAY:
    case AI_WAITING_ON_RUNWAY:
    // Every ground phase is held at the least speed, so moves go nowhere.
    case AI_TAKING_OFF: speed = LEAST_SPEED; break;
    case AI_LANDING: speed = cruise(flight) * 0.75; break;
    case AI_CRUISING: speed = RouteTimingSpeed(flight, down); break;
    case AI_INTERCEPTING_FLIGHT:
    case AI_INTERCEPTING_GBASED:
    case AI_ESCAPING: speed = GetPlaneMaxSpeed(flight); break;
    case AI_SEARCHING:
    case AI_PATROLLING: speed = GetMinDragSpeed(type, down) * 1.25; break;
    case AI_STRIKING: speed = cruise(flight) * 1.2; break;
    case AI_REFUELLING:
    case AI_AWAITING_REFUEL: {
        const Flight* tanker = GetFlight(flight->tankerFlight);
        speed = tanker ? tanker->speed : cruise(flight);
        break;
    }
    case AI_EVADING_INTERCEPT: speed = cruise(flight) * 1.25; break;
    case AI_DROPPING_SUPPLIES:
        // A helicopter drops supplies at its route-timing speed; an aircraft flies at 1.3 times
        // its stall speed.
        speed = isHelicopter(flight) ? RouteTimingSpeed(flight, down) : GetStallSpeed(type, down) * 1.3;
        break;
    case AI_INTERCEPTING_TO_VIS_IDENT: {
        double ceiling = 0.0;
        GetClimbPerformance(type, speed, ceiling);
        break;
    }
    default: speed = cruise(flight); break;
    }
    // Also catches NaN, which would fail a plain less-than test.
    if (!(speed > LEAST_SPEED)) speed = LEAST_SPEED;
    flight->speed = flight->groundSpeed = static_cast<float>(speed);
}

// A helicopter without fuel comes down at 20.6 a second while moving at 41.2. An aircraft glides
// at its minimum-drag speed and sinks at that speed times the drag-to-lift ratio. With
// zeroLiftDrag 0.02 and inducedDragFactor 0.05, sqrt(a*b) is about 0.0316, so a glide of 100 gives
// a sink of about 6.3 a second.
void UpdateFlightOutOfFuel(Flight* flight, double elapsed) {
    if (!flight || flight->planeType >= PLANE_TYPE_COUNT) return;
    const PlaneTypeData& row = rowOf(flight);
    if (row.role == ROLE_HELICOPTER) {
        flight->speed = flight->groundSpeed = 41.2f;
        flight->pos[2] += 20.6 * elapsed;
    } else {
        const double weight = row.emptyMass * GRAVITY;
        const double rho = GetAirDensity(flight->pos[2]);
        const double a = row.zeroLiftDrag, b = row.inducedDragFactor;
        double glide = 0.0, sink = 0.0;
        // A zero or negative drag term, air density or wing area leaves glide and sink at 0, so
        // the flight hangs in place.
        if (a > 0.0 && b > 0.0 && rho > 0.0 && row.wingArea > 0.0) {
            glide = std::sqrt(weight / (0.5 * rho * row.wingArea * std::sqrt(a / b)));
            sink = 2.0 * glide * std::sqrt(a * b);
        }
        flight->speed = flight->groundSpeed = static_cast<float>(glide);
        flight->pos[2] += sink * elapsed;
    }
    // pos[2] never goes above 0.
    if (flight->pos[2] > 0.0) flight->pos[2] = 0.0;
    const Vector3 here = positionOf(flight);
    // Crashed once pos[2] reaches 10 past the terrain's height at this point.
    if (flight->pos[2] >= GetGroundHeightAt(here) + 10.0) {
        // Crashed: the members go (each removal also leaves the flight).
        ObjectId members[FLIGHT_MEMBERS];
        // The ids are copied first because each RemovePlane changes flight->members while the loop
        // runs.
        for (int i = 0; i < FLIGHT_MEMBERS; ++i) members[i] = flight->members[i];
        for (ObjectId member : members)
            if (GetPlane(member)) RemovePlane(member);
    }
}

// Moves a step of groundSpeed times elapsed along the horizontal line to the target, scaling the
// height change by the same fraction. A step beyond 0.6 of the remaining distance snaps onto the
// target: at 1000 away, a step of 700 lands on it and one of 300 moves 0.3 of the way. At 0
// distance any positive step snaps, so there is no division by zero. Returns true only on a snap.
bool MoveFlightToward(Flight* flight, const Vector3& target, double elapsed) {
    const double dn = target.x - flight->pos[0];
    const double de = target.y - flight->pos[1];
    const double dd = target.z - flight->pos[2];
    const double h = Hypot(dn, de);
    const double step = flight->groundSpeed * elapsed;
    double fraction = 0.0;
    if (step > 0.6 * h) fraction = 1.0;
    else if (step > 0.0) fraction = step / h;
    flight->pos[0] += dn * fraction;
    flight->pos[1] += de * fraction;
    flight->pos[2] += dd * fraction;
    // The track is measured from the x axis toward the y axis; the heading then comes from the
    // track and ground speed.
    flight->track = static_cast<float>(std::atan2(de, dn));
    flight->heading = static_cast<float>(GetAirHeading(flight->track, flight->groundSpeed));
    // The leader is put at the flight's point, level, with the flight's heading, and its position
    // is synced.
    if (Plane* leader = GetPlane(flight->members[0])) {
        leader->fmPosition = positionOf(flight);
        leader->fmPitch = leader->fmRoll = 0.0f;
        leader->fmHeading = flight->heading;
        SyncPlanePosition(leader->id);
    }
    return fraction == 1.0;
}

// Within 20 km of the chaser, the flight heads straight away from it. Farther out, w =
// 94247.779608 / (m + 10000) radians: π at 20 km, about 1.57 at 50 km, about 0.63 at 140 km. A
// waypoint more than w off the chaser's bearing is kept, and the function returns false. Otherwise
// the point is bent to w off the chaser's bearing on the waypoint's side, 100 km out. The height
// is never changed.
bool EvasionPoint(const Flight* flight, Vector3& target) {
    const Flight* chaser = GetFlight(flight->attackerFlight);
    if (!chaser) return false;
    const double b = std::atan2(chaser->pos[1] - flight->pos[1], chaser->pos[0] - flight->pos[0]);
    const double m = Hypot(chaser->pos[0] - flight->pos[0], chaser->pos[1] - flight->pos[1]);
    double away;
    if (m < 20000.0) {
        away = b + PI;
    } else {
        const double t = std::atan2(target.y - flight->pos[1], target.x - flight->pos[0]);
        const double w = 94247.779608 / (m + 10000.0);
        const double off = WrapAngle(t - b);
        if (std::fabs(off) > w) return false;
        away = off >= 0.0 ? b + w : b - w;
    }
    target.x = flight->pos[0] + 100000.0 * std::cos(away);
    target.y = flight->pos[1] + 100000.0 * std::sin(away);
    return true;
}

// At least 3000, raised by the longest maxRange among air-class weapons on stations 0 to 18,
// scaled by EIGHT_FEET_IN_METRES.
double FlightMissileRange(const Flight* flight) {
    double range = 3000.0;
    for (int station = 0; station < 19; ++station) {
        const std::uint8_t type = flight->pylonLoad[station];
        if (type == 0 || type >= WEAPON_TYPE_ROWS || WeaponTypeTable[type].weaponClass != WEAPON_CLASS_AIR) continue;
        range = std::fmax(range, WeaponTypeTable[type].maxRange * EIGHT_FEET_IN_METRES);
    }
    return range;
}

void MoveAbstractFlight(Flight* flight, double elapsed) {
    if (!flight) return;
    // Taken after any out-of-fuel glide, so restoring it below keeps the glide's sink but drops
    // the move's own climb or descent.
    const double downBefore = flight->pos[2];
    Vector3 target;
    switch (flight->mode) {
    case AI_BLANK:
    case AI_TAXIING:
    case AI_TURNING_ON_APRON:
    case AI_WAITING_IN_HANGAR:
    case AI_WAITING_ON_HOLD:
    case AI_TAXIING_TO_RUNWAY:
    case AI_WAITING_ON_RUNWAY:
    case AI_TAKING_OFF: break;
    case AI_CRUISING:
        // An escort takes its station point and speed from EscortStation, overriding the speed set
        // earlier; a non-escort falls through to follow its waypoint.
        if (IsEscortingFlight(flight)) {
            double speed = 0.0;
            EscortStation(flight, target, speed);
            flight->speed = flight->groundSpeed = static_cast<float>(speed);
            MoveFlightToward(flight, target, elapsed);
            break;
        }
        [[fallthrough]];
    case AI_SEARCHING:
    case AI_STRIKING:
    case AI_PATROLLING:
    case AI_DROPPING_SUPPLIES: {
        if (!waypointTarget(flight, flight->currentWaypoint, target)) break;
        const Waypoint& waypoint = flight->waypoints[flight->currentWaypoint];
        // A subroute waypoint is flown point by point, at the leader's slot (slot 0 without a
        // leader). A point is left only when the move reaches it.
        if (WaypointSubroutes(waypoint)) {
            const Plane* leader = GetPlane(flight->members[0]);
            SubroutePointPosition(waypoint, flight->subroutePoint, target, leader ? SubrouteSlot(leader) : 0);
            if (MoveFlightToward(flight, target, elapsed)) AdvanceFlightSubroute(flight, waypoint);
        } else {
            MoveFlightToward(flight, target, elapsed);
        }
        break;
    }
    case AI_DOGFIGHTING:
        if (const Flight* other = targetFlight(flight)) MoveFlightToward(flight, positionOf(other), elapsed);
        break;
    case AI_INTERCEPTING_FLIGHT:
    case AI_INTERCEPTING_GBASED:
    case AI_INTERCEPTING_TO_REFUEL:
    case AI_INTERCEPTING_TO_VIS_IDENT:
        MoveFlightToward(flight, {flight->targetPos[0], flight->targetPos[1], flight->targetPos[2]}, elapsed);
        break;
    case AI_ATTACKING_VEHICLES:
        if (const Group* group = targetGroup(flight))
            MoveFlightToward(flight, {group->posMetres[0], group->posMetres[1], group->posMetres[2]}, elapsed);
        break;
    case AI_REFUELLING:
    case AI_AWAITING_REFUEL:
        MoveFlightToward(flight, {flight->targetPos[0], flight->targetPos[1], flight->targetPos[2]}, elapsed);
        if (const Flight* tanker = GetFlight(flight->tankerFlight)) flight->heading = tanker->heading;
        break;
    case AI_EVADING_INTERCEPT:
        if (waypointTarget(flight, flight->currentWaypoint, target)) {
            // When EvasionPoint returns false the waypoint is flown unchanged.
            EvasionPoint(flight, target);
            MoveFlightToward(flight, target, elapsed);
        }
        break;
    case AI_ESCAPING:
        // An escaping flight heads for its last waypoint.
        if (waypointTarget(flight, flight->waypointCount - 1, target)) MoveFlightToward(flight, target, elapsed);
        break;
    case AI_SHADOWING: {
        const Flight* other = targetFlight(flight);
        // Follows the other flight only while its mode is cruising or later; otherwise it drops
        // back to cruising through SetFlightPlanesMode, which skips setMode's display flag.
        if (other && other->mode >= AI_CRUISING)
            MoveFlightToward(flight, positionOf(other), elapsed);
        else
            SetFlightPlanesMode(flight, AI_CRUISING);
        break;
    }
    default: moveOnWaypoint(flight, elapsed); break;
    }

    if (flight->speed < LEAST_SPEED) flight->speed = LEAST_SPEED;
    if (flight->groundSpeed < LEAST_SPEED) flight->groundSpeed = LEAST_SPEED;
    // Without fuel the move's height change is undone and no fuel is burnt.
    if (!(flight->fuel > 0.0f)) {
        flight->pos[2] = downBefore;
    } else if (flight->planeType < PLANE_TYPE_COUNT) {
        const double burnt = GetRequiredThrust(flight->planeType, elapsed, flight->speed, flight->pos[2]);
        // The fuel burnt this step never takes the tank below 0.
        flight->fuel = static_cast<float>(std::fmax(0.0, flight->fuel - burnt));
    }
    flight->mach = static_cast<float>(GetMachNumber(flight->speed, flight->pos[2]));
    for (int axis = 0; axis < 2; ++axis) ClampDouble(flight->pos[axis], 0.0, WORLD_EDGE_METRES);
    ClampDoubleLow(flight->pos[2], CEILING_DOWN);
}

// Runs the mode's rules for one step. Timed phases wait for updateCountdown to run out; landing
// and refuelling set it to 30 a member, so four members wait 120. A mode change is set through
// setMode, except when shadowing drops back in MoveAbstractFlight.
void UpdateAbstractFlightMode(Flight* flight, double elapsed) {
    if (!flight) return;
    // No waypoint when the index is past the array, so the waypoint checks below treat it as
    // missing.
    const Waypoint* waypoint =
        flight->currentWaypoint < FLIGHT_WAYPOINTS ? &flight->waypoints[flight->currentWaypoint] : nullptr;
    const int members = memberCount(flight);
    switch (flight->mode) {
    case AI_LANDING:
    case AI_HOLDING_TO_LAND:
        if (timerOut(flight)) {
            setMode(flight, AI_TAXIING);
            flight->updateCountdown = static_cast<float>(members * 30);
            flight->homeAirbase = flight->landAirbase;
        }
        break;
    case AI_TAXIING:
        if (!timerOut(flight)) break;
        // Only a flight whose current waypoint is a landing task goes to the hangar; any other
        // flight, or one with no waypoint, taxis out to the runway for 30.
        if (!waypoint || waypoint->task != TASK_LAND) {
            setMode(flight, AI_TAXIING_TO_RUNWAY);
            flight->updateCountdown = 30.0f;
            break;
        }
        [[fallthrough]];
    case AI_TURNING_ON_APRON:
        setMode(flight, AI_WAITING_IN_HANGAR);
        flight->homeAirbase = flight->landAirbase;
        break;
    case AI_TAXIING_TO_RUNWAY:
        // A human flight on its way to the runway stops in the taking-off mode first; other
        // flights finish take-off straight from here when the timer runs out.
        if (IsHumanFlight(flight->id)) {
            if (timerOut(flight)) setMode(flight, AI_TAKING_OFF);
            break;
        }
        [[fallthrough]];
    case AI_WAITING_ON_HOLD:
    case AI_WAITING_ON_RUNWAY:
    case AI_TAKING_OFF:
        if (timerOut(flight)) takeOffDone(flight);
        break;
    case AI_CRUISING: {
        if (flight->role == FROLE_ESCORT || flight->role == FROLE_AIR_INTERCEPT) {
            ScanForContacts(flight);
            break;
        }
        if (flight->role == FROLE_GROUND_KILL || flight->role == FROLE_HVA_PATROL || flight->role == FROLE_AIR_DROP) {
            const Flight* chaser = GetFlight(flight->attackerFlight);
            // A recorded attacker that is gone, or is no longer intercepting this flight as its
            // target flight, is forgotten.
            if (flight->attackerFlight >= 0 &&
                (!chaser || chaser->mode != AI_INTERCEPTING_FLIGHT || chaser->targetKind != TARGET_FLIGHT ||
                 chaser->targetId != flight->id)) {
                flight->attackerFlight = -1;
                chaser = nullptr;
            }
            if (chaser && horizontalDistance(flight, positionOf(chaser)) <= EVADE_START) {
                setMode(flight, AI_EVADING_INTERCEPT);
                break;
            }
        }
        // A ground-kill flight starts striking when its strike waypoint is within one step's
        // travel.
        if (flight->role == FROLE_GROUND_KILL && waypoint && IsStrikeWaypointTask(waypoint->task) &&
            horizontalDistance(flight, WaypointPosition(*waypoint)) <= flight->groundSpeed * elapsed)
            setMode(flight, AI_STRIKING);
        break;
    }
    case AI_DOGFIGHTING:
        if (!targetFlight(flight)) breakOff(flight);
        break;
    case AI_INTERCEPTING_FLIGHT: {
        const Flight* target = targetFlight(flight);
        if (!target || target->mode == AI_ESCAPING) {
            breakOff(flight);
            break;
        }
        GetFlightInterceptPoint(flight->id, target->id, flight->targetPos, GetPlaneMaxSpeed(flight), NO_ALTITUDE);
        // While the target's active flag is set, the flight keeps intercepting; otherwise it
        // starts a dogfight once the target is within its missile range.
        if (target->active) break;
        if (horizontalDistance(flight, positionOf(target)) <= FlightMissileRange(flight))
            setMode(flight, AI_DOGFIGHTING);
        break;
    }
    case AI_SEARCHING: searchForGroups(flight); break;
    case AI_ATTACKING_VEHICLES:
        if (!targetGroup(flight)) breakOff(flight);
        break;
    case AI_REFUELLING: {
        const Flight* tanker = GetFlight(flight->tankerFlight);
        if (!tanker) {
            setMode(flight, AI_CRUISING);
            break;
        }
        // Refuelling keeps following the tanker's position; it is refuelled and back to cruising
        // when the countdown ends.
        for (int i = 0; i < 3; ++i) flight->targetPos[i] = tanker->pos[i];
        if (timerOut(flight)) {
            RefuelFlight(flight->id);
            setMode(flight, AI_CRUISING);
        }
        break;
    }
    case AI_AWAITING_REFUEL: {
        const Flight* tanker = GetFlight(flight->tankerFlight);
        if (!tanker) {
            setMode(flight, AI_CRUISING);
            break;
        }
        for (int i = 0; i < 3; ++i) flight->targetPos[i] = tanker->pos[i];
        // Awaiting refuelling lasts one step: it starts refuelling at once, with 30 a member on
        // the countdown.
        setMode(flight, AI_REFUELLING);
        flight->updateCountdown = static_cast<float>(members * 30);
        break;
    }
    case AI_EVADING_INTERCEPT: {
        const Flight* chaser = GetFlight(flight->attackerFlight);
        if (!chaser || chaser->mode != AI_INTERCEPTING_FLIGHT || chaser->targetKind != TARGET_FLIGHT ||
            chaser->targetId != flight->id) {
            setMode(flight, AI_CRUISING);
            break;
        }
        const double m = horizontalDistance(flight, positionOf(chaser));
        // Between 15 km and 150 km the flight keeps evading; beyond, it cruises again; closer, it
        // drops its stores, turns home and escapes.
        if (m > EVADE_END) {
            setMode(flight, AI_CRUISING);
        } else if (m < ESCAPE_DISTANCE) {
            JettisonFlightStores(flight);
            HeadHome(flight);
            setMode(flight, AI_ESCAPING);
        }
        break;
    }
    case AI_PATROLLING:
        if (flight->role == FROLE_ESCORT || flight->role == FROLE_AIR_INTERCEPT) ScanForContacts(flight);
        break;
    case AI_INTERCEPTING_GBASED: {
        const Group* group = targetGroup(flight);
        if (!group) {
            breakOff(flight);
            break;
        }
        UpdateFlightTargetGroupPos(flight->id);
        // While the group's active flag is set, the flight keeps intercepting; otherwise it
        // attacks once the group is under 8 km away.
        if (group->active) break;
        const Vector3 there = {group->posMetres[0], group->posMetres[1], group->posMetres[2]};
        if (horizontalDistance(flight, there) < ATTACK_VEHICLES_DISTANCE) setMode(flight, AI_ATTACKING_VEHICLES);
        break;
    }
    case AI_INTERCEPTING_TO_REFUEL: {
        const Flight* tanker = GetFlight(flight->tankerFlight);
        if (!tanker) {
            setMode(flight, AI_CRUISING);
            break;
        }
        // The meeting point is worked out at this flight's cruise speed and at the tanker's
        // height.
        GetFlightInterceptPoint(flight->id, tanker->id, flight->targetPos,
                                GetCruiseSpeed(flight->planeType, tanker->pos[2]), tanker->pos[2]);
        const Vector3 meeting = {flight->targetPos[0], flight->targetPos[1], flight->targetPos[2]};
        // Refuelling starts when the tanker is not flagged active and lies within 5 km of the
        // meeting point.
        if (!tanker->active && Hypot(tanker->pos[0] - meeting.x, tanker->pos[1] - meeting.y) < TANKER_JOIN_DISTANCE) {
            setMode(flight, AI_REFUELLING);
            flight->updateCountdown = static_cast<float>(members * 30);
        }
        break;
    }
    case AI_ESCAPING: {
        const Flight* chaser = GetFlight(flight->attackerFlight);
        // Escaping ends once the chaser is gone or no longer targets this flight; unlike evading,
        // the chaser's mode is not checked.
        if (!chaser || chaser->targetKind != TARGET_FLIGHT || chaser->targetId != flight->id) setMode(flight, AI_CRUISING);
        break;
    }
    case AI_INTERCEPTING_TO_VIS_IDENT: InterceptToIdentifyStep(flight, true); break;
    default: break;
    }
}
