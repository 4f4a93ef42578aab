/*
 * Computes the fixed-wing and helicopter formation and cruise steering demands for the plane
 * loaded in GeneralFlight. FormationStation must run first: it fills FormationState with the slot
 * offsets and the plane's station error in the leader's heading frame, and the keep and join laws
 * read these. FlyFormation picks the close law or the join-up law from the squared error. The
 * cruising handlers get a target from cruiseTarget (escort station, sub-route point, waypoint or
 * leader) and fly the route when no formation is flown. Each law writes speed, heading, track and
 * vertical demands, then calls the shared steering and speed controllers.
 */
#include "ai/formation.h"

#include <cmath>

#include "ai/aimode.h"
#include "ai/flightroute.h"
#include "ai/placeplane.h"
#include "ai/routetime.h"
#include "ai/steering.h"
#include "ai/wptasks.h"
#include "core/gametime.h"
#include "core/vecmath.h"
#include "flight/ailaws.h"
#include "flight/genflight.h"
#include "flight/planetype.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/planequery.h"
#include "sim/sides.h"
#include "sim/wpalien.h"

FormationRecord FormationState;

namespace {

constexpr double GRAVITY = 9.81;
constexpr double CLOSE_STATION_SQUARED = 1000000.0;  // m2: within 1000 m the close law flies
constexpr double LEADER_ON_GROUND_HEIGHT = 1524.0;    // m a wingman waits above a leader on the ground
constexpr double JOIN_TRACK_LIMIT = 0.0872665;        // rad/s
// The formation row helicopters always use, whatever formation their flight names.
constexpr std::uint8_t FORMATION_CLOSE_HELI = 11;
constexpr std::uint8_t MODE_ATTACHING = 18;

bool isHelicopter(const GeneralFlightState& s) { return s.typeRow->role == ROLE_HELICOPTER; }

double stationTerrainMargin(const Plane* leader) {
    if (leader->onGround) return -457.2;
    if (leader->id == PlayerPlaneId) return -76.2;
    return -152.4;
}

// The join-up aim point: the leader's position T seconds ahead (horizontally)
// plus the slot's offset turned by its heading.
Vector3 joinAimPoint(const Plane* leader, const FlightFormation& row, int slot, double t) {
    const double h = leader->fmHeading;
    const double ahead = row.ahead[slot], right = row.right[slot];
    // Example: heading 0, leader at 1000 flying 100 m/s along the first axis, t 10, slot ahead -50
    // and right 30 gives an aim of 1000 + 1000 - 50 = 1950 and 30; the down offset is added
    // without turning.
    return {leader->fmPosition.x + leader->fmWorldVelocity.x * t + std::cos(h) * ahead - std::sin(h) * right,
            leader->fmPosition.y + leader->fmWorldVelocity.y * t + std::sin(h) * ahead + std::cos(h) * right,
            leader->fmPosition.z + row.down[slot]};
}

// At least 10 s, so a row with a zero or smaller join time never divides by zero in the join
// speed.
double joinTime(const FlightFormation& row) { return std::fmax(row.joinTime, 10.0); }

double errorSquared() {
    const FormationRecord& f = FormationState;
    return f.errorAhead * f.errorAhead + f.errorRight * f.errorRight + f.errorDown * f.errorDown;
}

// The velocity difference to the leader in its frame, with the turn terms of
// the station's arm; returns the arm (m right of the leader's track).
double stationVelocity(const Plane* leader, double omega, double& dvAhead, double& dvRight) {
    const GeneralFlightState& s = GeneralFlight;
    const FormationRecord& f = FormationState;
    const double h = leader->fmHeading;
    const double dn = s.worldVelocity.x - leader->fmWorldVelocity.x;
    const double de = s.worldVelocity.y - leader->fmWorldVelocity.y;
    // The velocity difference is rotated into the leader's heading frame: ahead is its projection
    // on the heading, right is the perpendicular component.
    dvAhead = std::cos(h) * dn + std::sin(h) * de;
    dvRight = std::cos(h) * de - std::sin(h) * dn;
    const double arm = f.offsetRight + f.errorRight;
    // The arm includes the current right error, so a plane displaced sideways gets a larger ahead
    // term. The ahead offset enters the right term with the opposite sign, which is the slot's
    // rotation about the leader at rate omega.
    dvAhead += arm * omega;
    dvRight -= f.offsetAhead * omega;
    return arm;
}

double aheadCorrection(double gainAhead, double gainBehind) {
    const double error = FormationState.errorAhead;
    // Positive error (ahead of station) uses gainAhead and negative uses gainBehind; both oppose
    // the error. For example, 50 m ahead at 0.08 gives -4 m/s, and 50 m behind at 0.04 gives +2
    // m/s.
    return error >= 0.0 ? -error * gainAhead : -error * gainBehind;
}

}  // namespace

bool FormationStation(ObjectId leaderId, int slot, std::uint8_t formation) {
    const Plane* leader = GetPlane(leaderId);
    if (!leader) return false;
    const FlightFormation& row = FormationRow(formation);
    FormationRecord& f = FormationState;
    // Only the low two bits select the station, so slots 4 and up wrap onto stations 0-3.
    const int station = slot & 3;
    f.offsetAhead = row.ahead[station];
    f.offsetRight = row.right[station];
    f.offsetDown = row.down[station];
    const Vector3& own = GeneralFlight.position;
    const double dn = own.x - leader->fmPosition.x;
    const double de = own.y - leader->fmPosition.y;
    const double h = leader->fmHeading;
    // The error is the position relative to the leader, rotated into its heading frame, minus the
    // slot offset. Example: heading 90°, plane 100 m along the second axis and 20 m back along the
    // first, offset ahead 80 and right 0, gives errorAhead 100 - 80 = 20 and errorRight 20.
    f.errorAhead = std::sin(h) * de + std::cos(h) * dn - f.offsetAhead;
    f.errorRight = std::cos(h) * de - std::sin(h) * dn - f.offsetRight;
    f.errorDown = own.z - leader->fmPosition.z - f.offsetDown;
    f.leaderRoll = leader->fmRoll;
    f.leaderPitch = leader->fmPitch;
    f.leaderHeading = leader->fmHeading;
    f.leaderSpeed = leader->fmSpeed;
    f.leaderDownVelocity = leader->fmWorldVelocity.z;
    return true;
}

bool FlyFormation(ObjectId leaderId, int slot, std::uint8_t formation) {
    if (isHelicopter(GeneralFlight)) return FlyHelicopterFormation(leaderId, slot, formation);
    if (!FormationStation(leaderId, slot, formation)) return false;
    // Squared error in m²; example: errors 600, 700 and 300 m sum to 940000, within 1000000, so
    // the close law flies with gains 0.08 ahead and 0.04 behind.
    if (FormationRow(formation).alwaysJoin == 0 && errorSquared() <= CLOSE_STATION_SQUARED)
        KeepStation(leaderId, 0.08, 0.04);
    else
        JoinFormation(leaderId, slot & 3, formation);
    return true;
}

bool FlyHelicopterFormation(ObjectId leaderId, int slot, std::uint8_t) {
    // The formation argument is ignored: both the station and the join use FORMATION_CLOSE_HELI,
    // and the station is loaded from it before the law is chosen.
    if (!FormationStation(leaderId, slot, FORMATION_CLOSE_HELI)) return false;
    if (FormationRow(FORMATION_CLOSE_HELI).alwaysJoin == 0 && errorSquared() <= CLOSE_STATION_SQUARED)
        KeepHelicopterStation(leaderId, 0.08, 0.04);
    else
        JoinHelicopterFormation(leaderId, slot & 3, FORMATION_CLOSE_HELI);
    return true;
}

void KeepStation(ObjectId leaderId, double gainAhead, double gainBehind) {
    GeneralFlightState& s = GeneralFlight;
    const Plane* leader = GetPlane(leaderId);
    if (!leader) return;
    FormationRecord& f = FormationState;
    // The turn rate is the leader's measured heading rate, whereas the helicopter law derives it
    // from the leader's bank.
    const double omega = leader->headingRate;
    double dvAhead, dvRight;
    const double arm = stationVelocity(leader, omega, dvAhead, dvRight);

    const double leaderSpeed = leader->fmSpeed;
    // Beyond 500 m of arm the turn term is dropped and the leader's speed is the base. Example:
    // leader at 200 m/s with arm 100 and omega 0.05 gives 195 m/s.
    s.requiredSpeed = std::fabs(arm) > 500.0 ? leaderSpeed : leaderSpeed - arm * omega;
    double correction = aheadCorrection(gainAhead, gainBehind);
    const std::uint8_t mode = s.plane->aiMode;
    // A receiver closes on its tanker's station 2 m/s faster, from behind
    // only: pushed on past it as well, it settled 4 m ahead of the contact
    // point (where the push and the ahead gain balance) and never made contact.
    if ((mode == MODE_ATTACHING || mode == AI_ATTACHING_PRECONTACT) && f.errorAhead < 0.0) correction += 2.0;
    // Example: ahead error -20 m with gainBehind 0.04 gives a correction of 0.8; with dvAhead at 1
    // m/s, the demand changes by (0.8 - 1) × 3 = -0.6 m/s.
    s.requiredSpeed += (correction - dvAhead) * 3.0;

    const double rightError = std::fabs(f.errorRight);
    // Lateral damping falls from 0.6 at zero right error to 0 at 1000 m, and q grows from 4 to a
    // cap of 10 at 1200 m. Example: a 200 m right error gives gain 0.48, q 5, and a heading
    // atan(200/750) ≈ 0.26 rad to the left of the leader's.
    const double lateralGain = std::fmax(0.0, 1.0 - rightError * 0.001) * 0.6;
    const double q = std::fmin(10.0, 4.0 + 0.005 * rightError);
    s.requiredHeading = leader->fmHeading - std::atan2(f.errorRight, 150.0 * q);
    s.trackDemand =
        0.18 * WrapAngle(s.requiredHeading - s.headingAtFrameStart) - lateralGain * dvRight / s.speed + omega;

    // This changes errorDown in FormationState itself. The plane then appears 1524 m further below
    // its station, so the vertical law holds it that far above a grounded leader, and the record
    // keeps the changed value for the rest of the pass.
    if (leader->onGround) f.errorDown += LEADER_ON_GROUND_HEIGHT;

    const double leaderW = leader->fmWorldVelocity.z;
    const double kp = 0.00075 * s.mass * GRAVITY / (s.typeRow->liftSlope * s.speed * s.wingArea);
    // The leader's pitch and yaw rates are resolved through its roll; the result, divided by kp,
    // is subtracted below, and that step is skipped when kp is exactly zero.
    const double pathRate =
        std::cos(leader->fmRoll) * leader->pitchRate - std::sin(leader->fmRoll) * leader->yawRate;
    // Down is positive. Example: leader sinking at 2 m/s, plane at 200 m/s and 10 m below its
    // station, also sinking at 2 m/s, gives 2 - 1 + 0 = 1 m/s, a slower sink than the leader's.
    s.requiredVerticalSpeed = leaderW - 0.0005 * s.speed * f.errorDown + 1.3 * (leaderW - s.worldVelocity.z);
    if (kp != 0.0) s.requiredVerticalSpeed -= pathRate / kp;

    // About once in 20 passes, except when attaching or in time warp, a random ±1500/speed is
    // added, which is 7.5 m/s at 200 m/s.
    if (mode != MODE_ATTACHING && !TimeWarp && Random15() % 20 == 0) {
        const double jitter = 1500.0 / s.speed;
        s.requiredVerticalSpeed += Random15() % 2 == 0 ? jitter : -jitter;
    }

    s.terrainSinkLimit = 0.42 * s.speed;
    ClampDouble(s.requiredVerticalSpeed, s.climbLimit, s.terrainSinkLimit);
    // Speed is floored at 1.2 times stall only after every correction.
    s.requiredSpeed = std::fmax(s.requiredSpeed, 1.2 * s.stallSpeed);
    SteerInBankedTurn(stationTerrainMargin(leader));
    ControlSpeed();
}

void JoinFormation(ObjectId leaderId, int slot, std::uint8_t formation) {
    GeneralFlightState& s = GeneralFlight;
    const Plane* leader = GetPlane(leaderId);
    if (!leader) return;
    const FlightFormation& row = FormationRow(formation);
    const double t = joinTime(row);
    Vector3 aim = joinAimPoint(leader, row, slot & 3, t);
    if (leader->onGround) aim.z -= LEADER_ON_GROUND_HEIGHT;

    // The plane flies straight at the aim point so as to reach it in t seconds; for example, 3000
    // m at t 10 asks for 300 m/s. Subtracting the wait height from down lifts the aim point above
    // a grounded leader.
    s.requiredSpeed = Hypot(aim.x - s.position.x, aim.y - s.position.y) / t;
    s.requiredHeading = std::atan2(aim.y - s.position.y, aim.x - s.position.x);
    s.trackDemand = 0.2 * WrapAngle(s.requiredHeading - s.headingAtFrameStart);
    // 0.2 of the heading error, capped at JOIN_TRACK_LIMIT (5° a second).
    ClampDouble(s.trackDemand, -JOIN_TRACK_LIMIT, JOIN_TRACK_LIMIT);
    // The height error is taken over a fixed 2500 m; for example, 250 m below the aim gives
    // atan(0.1) and a climb of speed × 0.1.
    s.requiredPathAngle = std::atan2(s.position.z - aim.z, 2500.0);
    s.requiredVerticalSpeed = -s.speed * std::tan(s.requiredPathAngle);
    s.terrainSinkLimit = 0.42 * s.speed;
    ClampDouble(s.requiredVerticalSpeed, s.climbLimit, s.terrainSinkLimit);
    // The same margins as stationTerrainMargin, except that a leader that is the player's plane
    // gets -152.4 here.
    SteerInBankedTurn(leader->onGround ? -457.2 : -152.4);
    ControlSpeed();
}

void KeepHelicopterStation(ObjectId leaderId, double gainAhead, double gainBehind) {
    GeneralFlightState& s = GeneralFlight;
    const Plane* leader = GetPlane(leaderId);
    if (!leader) return;
    const FormationRecord& f = FormationState;
    const double leaderSpeed = leader->fmSpeed;
    // The turn rate is the leader's coordinated-turn rate g·tan(roll)/speed, and 0 at or below 1
    // m/s. Example: roll 0.2 rad at 50 m/s gives about 0.04 rad/s.
    const double omega = leaderSpeed > 1.0 ? std::tan(leader->fmRoll) * GRAVITY / leaderSpeed : 0.0;
    double dvAhead, dvRight;
    const double arm = stationVelocity(leader, omega, dvAhead, dvRight);
    // Unlike the fixed-wing law, the turn term always applies, the speed gain is 4, and the result
    // has no stall floor or vertical clamp.
    s.requiredSpeed = leaderSpeed - arm * omega;
    s.requiredSpeed += (aheadCorrection(gainAhead, gainBehind) - dvAhead) * 4.0;
    s.requiredHeading = leader->fmHeading - std::atan2(f.errorRight, 2.0 * s.speed);
    s.trackDemand = 0.1 * WrapAngle(s.requiredHeading - s.headingAtFrameStart) - 0.0035 * dvRight + omega;
    const double leaderW = leader->fmWorldVelocity.z;
    s.requiredVerticalSpeed = leaderW - 0.01 * s.speed * f.errorDown + (leaderW - s.worldVelocity.z);
    SteerHelicopter(0.17453292);
    ControlAirspeed();
}

void JoinHelicopterFormation(ObjectId leaderId, int slot, std::uint8_t formation) {
    GeneralFlightState& s = GeneralFlight;
    const Plane* leader = GetPlane(leaderId);
    if (!leader) return;
    const FlightFormation& row = FormationRow(formation);
    const double t = joinTime(row);
    const Vector3 aim = joinAimPoint(leader, row, slot & 3, t);
    // Speed is capped at 103 m/s. Vertical speed is a tenth of the height error, so 50 m below the
    // aim gives -5 m/s, a climb. No ground-leader lift is applied here.
    s.requiredSpeed = std::fmin(Hypot(aim.x - s.position.x, aim.y - s.position.y) / t, 103.0);
    s.requiredHeading = std::atan2(aim.y - s.position.y, aim.x - s.position.x);
    s.trackDemand = 0.2 * WrapAngle(s.requiredHeading - s.headingAtFrameStart);
    ClampDouble(s.trackDemand, -JOIN_TRACK_LIMIT, JOIN_TRACK_LIMIT);
    s.requiredAltitude = aim.z;
    s.requiredVerticalSpeed = (aim.z - s.position.z) * 0.1;
    SteerHelicopter(JOIN_TRACK_LIMIT);
    ControlAirspeed();
}

namespace {

// What a cruising plane flies toward: the escort station, its sub-route
// point or the current waypoint, and the plane it follows (-1: it leads).
struct CruiseTarget {
    Vector3 point;
    bool timed;       // fly the route timing speed (no escort station, no lead)
    ObjectId lead;    // -1 none
    // The wing position passed to the formation law when lead is set.
    int slot;
};

bool hasSubrouteHere(const Flight* flight) {
    // An index past the waypoint table has no sub-route.
    if (flight->currentWaypoint >= FLIGHT_WAYPOINTS) return false;
    return WaypointSubroutes(flight->waypoints[flight->currentWaypoint]) != nullptr;
}

// Preference order is the escort station (which also sets the speed), then a sub-route point with
// its sub-route lead, then the current waypoint. A wingman at a waypoint without sub-routes,
// escorting ones included, then follows the flight's first member. Reaching or working a sub-route
// point happens here, so each call advances the sub-route or applies the point action.
CruiseTarget cruiseTarget(double innerRadius, double outerRadius) {
    GeneralFlightState& s = GeneralFlight;
    Plane* plane = s.plane;
    Flight* flight = s.flight;
    CruiseTarget target{s.position, true, -1, 0};
    if (!flight) {
        // A plane of no flight has no route: it holds its heading and height.
        target.point.x += 10000.0 * std::cos(s.headingAtFrameStart);
        target.point.y += 10000.0 * std::sin(s.headingAtFrameStart);
        return target;
    }
    if (IsEscortingFlight(flight)) {
        double speed = 0.0;
        EscortStation(flight, target.point, speed);
        s.requiredSpeed = speed;
        target.timed = false;
    } else if (flight->currentWaypoint < FLIGHT_WAYPOINTS && flight->waypointCount > 0) {
        const Waypoint& waypoint = flight->waypoints[flight->currentWaypoint];
        target.point = WaypointPosition(waypoint);
        Vector3 point;
        if (WaypointSubroutes(waypoint) && PlaneSubroutePosition(waypoint, point)) {
            target.point = point;
            // Reaching the point (inner and outer radius, as HasReachedPoint judges) advances the
            // sub-route; otherwise the point's action is applied on each pass.
            if (HasReachedPoint(plane, point, innerRadius, outerRadius))
                AdvancePlaneSubroute(waypoint);
            else
                ApplySubroutePointAction(waypoint);
            int slot = GetWingPosition(*plane);
            const ObjectId lead = SubrouteLeadPlane(flight, waypoint, slot, plane->subroutePoint);
            // A lead that is the plane itself is ignored, so the plane flies the point directly.
            if (lead >= 0 && lead != plane->id) {
                target.lead = lead;
                target.slot = slot;
            }
        }
    }
    // Without a sub-route a wingman follows its flight's leader at its wing position.
    if (!hasSubrouteHere(flight) && flight->members[0] != plane->id && flight->members[0] >= 0) {
        target.lead = flight->members[0];
        target.slot = GetWingPosition(*plane);
    }
    // Any lead turns off route timing.
    if (target.lead >= 0) target.timed = false;
    return target;
}

double cruiseWantedDown(const Flight* flight, const Vector3& target, double lowBound, double& scale) {
    // With no flight, waypoint 0 fails LandingGlideDown's waypoint > 0 test, so the target's own
    // height is used.
    return LandingGlideDown(flight, flight ? flight->currentWaypoint : 0, GeneralFlight.position, target, lowBound,
                            scale);
}

}  // namespace

double LandingGlideDown(const Flight* flight, int waypoint, const Vector3& from, const Vector3& target, double lowBound,
                        double& scale) {
    const double distance = Hypot(target.x - from.x, target.y - from.y);
    if (flight && waypoint > 0 && waypoint < FLIGHT_WAYPOINTS && flight->waypoints[waypoint].task == TASK_LAND) {
        const Waypoint& previous = flight->waypoints[waypoint - 1];
        const double bound = previous.task == TASK_LAND ? lowBound : previous.altitude;
        scale = 2500.0;
        // Down is negative upward. At 30 km the glide asks for -2625, but a previous waypoint at
        // -2000 caps it at -2000. At 10 km the glide's -875 is the lower height and wins.
        return std::fmax(-distance * 0.0875, bound);
    }
    scale = distance - 5000.0;
    // Example: 12 km gives a scale of 7000 m; under 10 km it stays at 5000, and beyond 55 km it is
    // 50000.
    ClampDouble(scale, 5000.0, 50000.0);
    return target.z;
}

void UpdateCruisingPlane() {
    GeneralFlightState& s = GeneralFlight;
    Flight* flight = s.flight;
    const CruiseTarget target = cruiseTarget(1000.0, 2000.0);
    // FlyFormation returns false only when the lead plane is gone.
    if (target.lead >= 0 && flight && FlyFormation(target.lead, target.slot, flight->formation)) return;
    // A wingman whose lead is gone flies the route as a leader.
    if (!flight) s.requiredSpeed = GetCruiseSpeed(s.plane->type, target.point.z);
    else if (target.timed || target.lead >= 0) s.requiredSpeed = RouteTimingSpeed(flight, target.point.z);

    double scale = 0.0;
    const double wanted = cruiseWantedDown(flight, target.point, 10000.0, scale);
    s.requiredAltitude = wanted;
    // Example: 500 m below the wanted height at 200 m/s with a scale of 5000 gives -20 m/s, a
    // climb.
    s.requiredVerticalSpeed = (wanted - s.position.z) * s.speed / scale;
    // The allowed climb is raised to at least 0.42 times speed, and the sink is limited to 0.17
    // times speed.
    s.climbLimit = std::fmin(s.climbLimit, -0.42 * s.speed);
    s.terrainSinkLimit = 0.17 * s.speed;
    ClampDouble(s.requiredVerticalSpeed, s.climbLimit, s.terrainSinkLimit);

    s.requiredSpeed = std::fmax(s.requiredSpeed, 1.05 * s.stallSpeed);
    const double liftPerControl = s.typeRow->liftPerControl;
    s.flapDemand = 0.0;
    // Flaps are asked for only below 1.2 times stall: the lift coefficient needed for 1.44 (1.2²)
    // times weight at the current dynamic pressure, minus the maximum, divided by lift per unit of
    // control.
    if (s.speed < 1.2 * s.stallSpeed && liftPerControl > 0.0 && s.dynamicPressureArea > 0.0)
        s.flapDemand = (1.44 * s.mass * GRAVITY / s.dynamicPressureArea - s.maxLiftCoefficient) / liftPerControl;

    s.requiredHeading = std::atan2(target.point.y - s.position.y, target.point.x - s.position.x);
    // The error here is taken from s.track, not headingAtFrameStart as in the formation laws, and
    // capped at 3° a second; the roll rate limit is 60° a second.
    s.trackDemand = 0.2 * WrapAngle(s.requiredHeading - s.track);
    ClampDouble(s.trackDemand, -0.052359876, 0.052359876);
    s.maxRollRate = 1.04719752;
    SteerInBankedTurn(-152.4);
    ControlSpeed();
}

void UpdateCruisingHelicopter() {
    GeneralFlightState& s = GeneralFlight;
    Flight* flight = s.flight;
    const CruiseTarget target = cruiseTarget(3000.0, 5000.0);
    if (target.lead >= 0 && flight && FlyHelicopterFormation(target.lead, target.slot, flight->formation)) return;
    // The escort speed set in cruiseTarget is overwritten here. Speed is the type's cruise
    // equivalent airspeed over √(density ratio), with 1 used when the ratio is not positive; for
    // example, 60 and 0.81 give 66.7 m/s.
    s.requiredSpeed = s.typeRow->cruiseEas / std::sqrt(s.densityRatio > 0.0 ? s.densityRatio : 1.0);
    s.requiredHeading = std::atan2(target.point.y - s.position.y, target.point.x - s.position.x);
    s.trackDemand = 0.2 * WrapAngle(s.requiredHeading - s.track);
    double scale = 0.0;
    s.requiredAltitude = cruiseWantedDown(flight, target.point, 2000.0, scale);
    // Vertical speed is a tenth of the height error, with no clamp.
    s.requiredVerticalSpeed = (s.requiredAltitude - s.position.z) * 0.1;
    SteerHelicopter(JOIN_TRACK_LIMIT);
    ControlAirspeed();
}
