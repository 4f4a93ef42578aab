/*
 * Flies the AI landing. ComputeRunwayApproach fills the shared RunwayApproach record with the
 * runway's threshold and circuit points, and the fixed-wing and helicopter updates recompute it on
 * every call, then dispatch on the plane's manoeuvre field as the landing stage. Fixed-wing planes
 * go from the approach stage either round the upwind, crosswind, downwind and base legs or
 * straight to finals, then touchdown and a roll-out that hands them to taxiing; helicopters fly to
 * a hover point and descend to a helipad. RequestLanding picks the radio call and the flight's
 * approachKind (0 circuit, 1 straight in), and UpdateHoldingToLand orbits a hold point stacked by
 * queue place.
 */
#include "ai/landing.h"

#include <cmath>

#include "ai/aimode.h"
#include "ai/flightquery.h"
#include "ai/flightroute.h"
#include "ai/formation.h"
#include "ai/radio.h"
#include "ai/steering.h"
#include "flight/ailaws.h"
#include "flight/genflight.h"
#include "flight/planetype.h"
#include "sim/airbase.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/planestate.h"
#include "sim/wpalien.h"

// Rebuilt for the current flight by each ComputeRunwayApproach; the stage routines below read it,
// so they rely on that call having run in the same update.
RunwayApproachRecord RunwayApproach{};

namespace {

// Height lost per metre along a 3-degree slope, 52.3 m per km of final.
constexpr double SIN_3_DEGREES = 0.05233595624;
// Radians per degree; turnRate is kept in degrees per second.
constexpr double DEG = 0.017453292;
constexpr double CIRCUIT_HEIGHT = 457.2;        // m above the field
constexpr double MIN_APPROACH_SPEED = 75.0;     // m/s
constexpr double GEAR_DOWN_HEIGHT = 76.2;       // m above the field
constexpr double FAR_CALL_DISTANCE = 26400.0;   // m
constexpr double HOVER_HEIGHT = 45.72;          // m above the field
constexpr int MSG_FINAL_APPROACH = 116;
constexpr std::uint8_t FORMATION_ASTERN_REF = 13;

// Moves a point k metres along the unit direction (ux, uy) and keeps its z; callers set heights
// afterwards where needed.
Vector3 plus(const Vector3& a, double k, double ux, double uy) { return Vector3{a.x + k * ux, a.y + k * uy, a.z}; }

double horizontal(const Vector3& a, const Vector3& b) { return Hypot(b.x - a.x, b.y - a.y); }

double bearingTo(const Vector3& to) {
    const Vector3& at = GeneralFlight.position;
    return std::atan2(to.y - at.y, to.x - at.x);
}

int wingPosition() { return GetWingPosition(*GeneralFlight.plane); }
// The wing number sits in flightSlot from bit 8 up, under WING_NUMBER_MASK.
int radioNumber(const Plane& plane) { return (plane.flightSlot & WING_NUMBER_MASK) >> 8; }

// A negative PlayerPlaneId means no player plane, so nothing counts as the player.
bool isPlayer(const Plane* plane) { return PlayerPlaneId >= 0 && plane->id == PlayerPlaneId; }

void setDimensions(double f, double b, double w) {
    RunwayApproach.finalLength = f;
    RunwayApproach.baseDistance = b;
    RunwayApproach.circuitWidth = w;
}

void setCircuitDimensions(const Flight&) {
    const GeneralFlightState& s = GeneralFlight;
    // Circuit size by the type's role; a plane with no type row gets the default sizes.
    switch (s.typeRow ? s.typeRow->role : 0) {
    case ROLE_FIGHTER:
    case ROLE_RECONNAISSANCE: setDimensions(10000.0, 7500.0, 4000.0); break;
    case ROLE_ATTACK: setDimensions(15000.0, 7500.0, 4500.0); break;
    case ROLE_TRANSPORT:
    case ROLE_AIRBORNE_RADAR: setDimensions(25000.0, 15000.0, 5000.0); break;
    default: setDimensions(20000.0, 10000.0, 5000.0); break;
    }
    RunwayApproach.turnRate = 5.0;
    RunwayApproach.approachSpeed = 1.3 * s.stallSpeed;
    // The negated comparison also turns a NaN result into the 75 m/s floor.
    if (!(RunwayApproach.approachSpeed > MIN_APPROACH_SPEED)) RunwayApproach.approachSpeed = MIN_APPROACH_SPEED;
    // Each wing position lengthens final by 1000 m so the flight lands in trail: a fighter in
    // position 2 has a 12000 m final.
    RunwayApproach.finalLength += 1000.0 * wingPosition();
}

// The common steering law toward a point at the stage's height.
void steerTo(const Vector3& point, double height) {
    GeneralFlightState& s = GeneralFlight;
    // Turn demand is capped at turnRate degrees a second, 0.087 rad/s for the 5 set above.
    const double limit = RunwayApproach.turnRate * DEG;
    s.requiredHeading = bearingTo(point);
    s.trackDemand = 0.2 * WrapAngle(s.requiredHeading - s.track);
    ClampDouble(s.trackDemand, -limit, limit);
    s.requiredAltitude = height;
    // Gain 0.002 per metre of height error per m/s of speed; climbs are bounded by climbLimit and
    // descents by 25 m/s.
    s.requiredVerticalSpeed = (s.requiredAltitude - s.position.z) * s.speed * 0.002;
    ClampDouble(s.requiredVerticalSpeed, s.climbLimit, 25.0);
    s.requiredSpeed = RunwayApproach.approachSpeed;
    // Flaps stay up on the circuit legs; finals and touchdown set them fully down.
    s.flapDemand = 0.0;
    SteerForApproach(10000.0);
    ControlSpeed();
}

void trackDemandToHeading() {
    GeneralFlightState& s = GeneralFlight;
    const double limit = RunwayApproach.turnRate * DEG;
    s.trackDemand = 0.2 * WrapAngle(s.requiredHeading - s.track);
    ClampDouble(s.trackDemand, -limit, limit);
}

// Distance flown while turning onto leg heading at 5 degrees a second.
double turnArc(double legHeading) {
    const GeneralFlightState& s = GeneralFlight;
    // Heading error in radians times ground speed over the turn rate in rad/s gives the metres
    // covered during the turn.
    return std::fabs(WrapAngle(s.heading - legHeading)) * s.groundSpeed / (RunwayApproach.turnRate * DEG);
}

// The lateral offset of the plane from the runway's centre line.
double centreLineOffset() {
    const Vector3& at = GeneralFlight.position;
    const Vector3& t = RunwayApproach.threshold;
    // Cross product of the offset from the threshold with the runway direction: negative on the
    // circuit side, where ComputeRunwayApproach puts the crosswind and downwind points.
    return (at.y - t.y) * RunwayApproach.cosHeading - (at.x - t.x) * RunwayApproach.sinHeading;
}

void setStage(std::uint8_t stage) { GeneralFlight.plane->manoeuvre = stage; }

void newCircuit(Flight& flight) {
    flight.approachKind = 0;
    setStage(LANDING_UPWIND);
}

void turnFinal(Flight& flight) {
    Plane* plane = GeneralFlight.plane;
    plane->taxiDestination = -1;
    SendRadioMessage(MSG_FINAL_APPROACH,
                     PackMessageData(4, std::int32_t(OBJECT_PLANE), std::int32_t(plane->id), std::int32_t(OBJECT_AIRBASE),
                                     std::int32_t(flight.landAirbase)),
                     PackAvMessageData(3, std::int32_t(flight.callsign), std::int32_t(flight.callsignNumber),
                                       std::int32_t(radioNumber(*plane))));
    setStage(LANDING_FINALS);
}

void flyApproachStage(Flight& flight) {
    GeneralFlightState& s = GeneralFlight;
    const RunwayApproachRecord& r = RunwayApproach;
    const Vector3& at = s.position;
    const Vector3& a = r.approachPoint;
    // A point 1 m ahead on the current heading; the plane is closing when that point is nearer the
    // approach point than the plane is.
    const Vector3 ahead{at.x + std::cos(s.heading), at.y + std::sin(s.heading), at.z};
    const bool closing = DistanceSquared2D(a, at) > DistanceSquared2D(a, ahead);
    Vector3 point;
    // A plain difference, as the game has it: headings either side of +-pi never count as aligned.
    if (closing && std::fabs(s.heading - r.runwayHeading) < 0.78539814) {
        // Aligned and closing: aim 100 m above the approach point, as z grows downward.
        point = Vector3{a.x, a.y, a.z - 100.0};
    } else {
        // Otherwise aim at the nearer of two points one turn radius either side of the approach
        // point, across the runway.
        double q = r.runwayHeading - 1.5707963268;
        WrapDouble(q, 0.0, 2.0 * 3.14159265358979323846);
        // Radius of a 5-degree-per-second turn at the current ground speed: 80 m/s gives about 917
        // m.
        const double radius = s.groundSpeed / (5.0 * DEG);
        const Vector3 first = plus(a, -radius, std::cos(q), std::sin(q));
        const Vector3 second = plus(a, radius, std::cos(q), std::sin(q));
        point = DistanceSquared2D(second, at) < DistanceSquared2D(first, at) ? second : first;
    }
    const double d = horizontal(at, point);
    s.requiredAltitude = point.z;
    // The height error is spread over the distance less 5000 m, at least 2500 m: at 100 m/s and 20
    // km out, a 300 m error asks 300 x 100 / 15000 = 2 m/s.
    s.requiredVerticalSpeed = (s.requiredAltitude - at.z) * s.speed / std::fmax(d - 5000.0, 2500.0);
    ClampDouble(s.requiredVerticalSpeed, s.climbLimit, 0.17 * s.speed);
    s.requiredSpeed = GetCruiseSpeed(s.plane->type, s.requiredAltitude);
    // Cruise speed at the aim height, floored at 1.05 x stall speed.
    if (!(s.requiredSpeed > 1.05 * s.stallSpeed)) s.requiredSpeed = 1.05 * s.stallSpeed;
    s.flapDemand = 0.0;
    s.requiredHeading = bearingTo(point);
    trackDemandToHeading();
    SteerForApproach(10000.0);
    ControlSpeed();
    // The stage changes only inside 3000 m of the aim point.
    if (d >= 3000.0) return;
    // A circuit approach goes to upwind; a straight-in one turns final unless more than 1000 m
    // above the aim point, when newCircuit resets approachKind to 0.
    if (flight.approachKind == 0)
        setStage(LANDING_UPWIND);
    else if (at.z - point.z > -1000.0)
        turnFinal(flight);
    else
        newCircuit(flight);
}

// UPWIND, CROSSWIND, DOWNWIND: steer to the leg's point, next stage when the
// turn onto the next leg must start.
void flyLeg(const Vector3& point, double nextLegHeading, std::uint8_t next) {
    steerTo(point, RunwayApproach.circuitHeight);
    // A 90-degree turn at 80 m/s needs about 1440 m of arc, so the next stage starts 1440 m short
    // of the point.
    if (turnArc(nextLegHeading) > horizontal(GeneralFlight.position, point)) setStage(next);
}

void flyBaseLeg(Flight& flight) {
    const RunwayApproachRecord& r = RunwayApproach;
    // fmax picks the larger z, so with z growing downward this is the lower of circuit height and
    // the base point's glide height.
    steerTo(r.basePoint, std::fmax(r.circuitHeight, r.basePoint.z));
    if (turnArc(r.runwayHeading) <= horizontal(GeneralFlight.position, r.basePoint)) return;
    // Within 500 m above the base point's height the plane turns final; higher, it flies a new
    // circuit.
    if (GeneralFlight.position.z - r.basePoint.z > -500.0)
        turnFinal(flight);
    else
        newCircuit(flight);
}

void flyFinals() {
    GeneralFlightState& s = GeneralFlight;
    Plane* plane = s.plane;
    const RunwayApproachRecord& r = RunwayApproach;
    const double elevation = r.threshold.z;
    // Gear is wanted once the plane is less than 76.2 m above the field; this routine only sets
    // the flag.
    if (!(plane->status & PLANE_GEAR_WANTED) && elevation - GEAR_DOWN_HEIGHT < s.position.z)
        plane->status |= PLANE_GEAR_WANTED;
    const double dT = horizontal(r.threshold, s.position);
    // Glide height on a 3-degree slope at this distance: 5000 m out gives 261.7 m above touchdown.
    const double glide = r.touchdownPoint.z - dT * SIN_3_DEGREES;
    const double e = centreLineOffset();
    s.requiredSpeed = 1.3 * s.stallSpeed;
    if (!(s.requiredSpeed > MIN_APPROACH_SPEED)) s.requiredSpeed = MIN_APPROACH_SPEED;
    s.flapDemand = 1.0;
    // The centre-line offset is taken against 15 speeds' worth of distance: at 80 m/s a 120 m
    // offset turns the heading about 0.1 rad.
    s.requiredHeading = r.runwayHeading - std::atan2(e, 15.0 * s.speed);
    trackDemandToHeading();
    s.requiredAltitude = s.gearHeight + glide;
    // A sink of speed times sin 3 degrees holds the slope; the height error adds 0.001 x speed per
    // metre.
    s.requiredVerticalSpeed = (s.requiredAltitude - s.position.z) * s.speed * 0.001 + s.speed * SIN_3_DEGREES;
    ClampDouble(s.requiredVerticalSpeed, s.climbLimit, 25.0);
    // The distance to the threshold goes to the approach law here, in place of the 10000 m used on
    // the legs.
    SteerForApproach(dT);
    ControlSpeed();
    // The touchdown check projects the vertical velocity 1 s for the player's plane and 2 s for AI
    // planes; being on the ground also switches stage.
    const double lookAhead = isPlayer(plane) ? 1.0 : 2.0;
    if (elevation + s.gearHeight - s.worldVelocity.z * lookAhead < s.position.z || s.onGround)
        setStage(LANDING_TOUCHDOWN);
}

void flyTouchdown() {
    GeneralFlightState& s = GeneralFlight;
    Plane* plane = s.plane;
    const RunwayApproachRecord& r = RunwayApproach;
    const double dT = horizontal(r.threshold, s.position);
    const double e = centreLineOffset();
    s.requiredSpeed = s.stallSpeed;
    s.flapDemand = 1.0;
    // A gentler centre-line correction than on finals: the offset against a fixed 1000 m.
    s.requiredHeading = r.runwayHeading - std::atan2(e, 1000.0);
    trackDemandToHeading();
    s.requiredAltitude = r.touchdownPoint.z + s.gearHeight;
    // For the player's plane the target height shifts by 50 times its flight-model vertical
    // velocity.
    if (isPlayer(plane)) s.requiredAltitude -= 50.0 * plane->fmWorldVelocity.z;
    s.requiredVerticalSpeed = (s.requiredAltitude - s.position.z) * 0.001 * s.speed;
    ClampDouble(s.requiredVerticalSpeed, s.climbLimit, 25.0);
    SteerForApproach(dT);
    ControlSpeed();
    if (s.onGround) setStage(LANDING_DECELERATION);
}

void flyDeceleration() {
    GeneralFlightState& s = GeneralFlight;
    Plane* plane = s.plane;
    const RunwayApproachRecord& r = RunwayApproach;
    s.requiredSpeed = 0.0;
    s.flapDemand = 0.0;
    // Roll-out: wings level, no flight-path angle, and a pitch rate that cancels the current
    // pitch.
    s.requiredBank = 0.0;
    BankToHeading(1.0);
    s.requiredPathAngle = 0.0;
    s.pitchRateDemand = -s.pitch;
    // The centre-line correction works over 500 m and goes through SetHeadingCorrection instead of
    // a turn demand.
    s.requiredHeading = r.runwayHeading + std::atan2(-centreLineOffset(), 500.0);
    SetHeadingCorrection();
    s.requiredAltitude = r.threshold.z;
    ControlSpeed();
    // Taxiing starts once ground speed is below 10 m/s.
    if (!(s.groundSpeed < 10.0)) return;
    SetPlaneAIMode(plane->id, AI_TAXIING);
    plane->taxiNode = -1;
    // turnFinal cleared the destination to -1, so the plane claims a clear apron point here and
    // records it on the airbase and on itself; with none clear it taxis to destination 0.
    if (plane->taxiDestination == -1) {
        const int point = GetClearApronPoint(r.airbase, plane->id);
        if (point >= 0) {
            GetAirbase(r.airbase)->apronSlots[point] = plane->id;
            plane->apronSlot = static_cast<std::int16_t>(point);
            plane->taxiDestination = static_cast<std::int16_t>(point);
        } else {
            plane->taxiDestination = 0;
        }
    }
}

void callAirbase(int kind, const Plane& plane, const Flight& flight, bool longForm) {
    const std::int32_t* data = PackMessageData(4, std::int32_t(OBJECT_PLANE), std::int32_t(plane.id),
                                               std::int32_t(OBJECT_AIRBASE), std::int32_t(flight.landAirbase));
    // The long form puts the airbase id ahead of the callsign; both end in a 0 where turnFinal
    // puts the radio number.
    const std::int32_t* av =
        longForm ? PackAvMessageData(4, std::int32_t(flight.landAirbase), std::int32_t(flight.callsign),
                                     std::int32_t(flight.callsignNumber), 0)
                 : PackAvMessageData(3, std::int32_t(flight.callsign), std::int32_t(flight.callsignNumber), 0);
    SendRadioMessage(kind, data, av);
}

void flyHelicopterApproach(Flight& flight) {
    GeneralFlightState& s = GeneralFlight;
    Plane* plane = s.plane;
    const Airbase* base = RunwayApproach.airbaseRecord;
    // The hover point is 45.72 m above the airbase's ground level, over its reference position
    // rather than a runway.
    const Vector3 hover{base->position[0], base->position[1], base->groundLevel - HOVER_HEIGHT};
    const double d = horizontal(s.position, hover);
    if (d > 500.0) {
        // Far out it flies its type's cruise equivalent airspeed, made true airspeed by dividing
        // by the root of the density ratio; a non-positive ratio counts as 1.
        s.requiredSpeed = s.typeRow->cruiseEas / std::sqrt(s.densityRatio > 0.0 ? s.densityRatio : 1.0);
    } else {
        // Inside 500 m speed is 0.05 x distance clamped to 5..50 m/s: 400 m gives 20 m/s, and
        // under 100 m it holds 5 m/s.
        s.requiredSpeed = 0.05 * d;
        ClampDouble(s.requiredSpeed, 5.0, 50.0);
    }
    s.requiredHeading = bearingTo(hover);
    s.trackDemand = 0.2 * WrapAngle(s.requiredHeading - s.track);
    // Each wing position hovers 20 m higher, so the flight stacks instead of sharing one point.
    s.requiredAltitude = hover.z - 20.0 * wingPosition();
    s.requiredVerticalSpeed = (s.requiredAltitude - s.position.z) * 0.1;
    SteerHelicopter(0.08726646);
    ControlAirspeed();
    if (d < 500.0) {
        plane->taxiDestination = -1;
        // Repeated each frame inside 500 m; the message history drops the repeats.
        SendRadioMessage(MSG_FINAL_APPROACH,
                         PackMessageData(4, std::int32_t(OBJECT_PLANE), std::int32_t(plane->id),
                                         std::int32_t(OBJECT_AIRBASE), std::int32_t(flight.landAirbase)),
                         PackAvMessageData(3, std::int32_t(flight.callsign), std::int32_t(flight.callsignNumber),
                                           std::int32_t(radioNumber(*plane))));
        plane->status |= PLANE_GEAR_WANTED;
    }
}

void flyHelicopterTouchdown(const Flight& flight) {
    GeneralFlightState& s = GeneralFlight;
    Plane* plane = s.plane;
    Vector3 pad;
    // The pad is the airbase helipad indexed by taxiDestination.
    GetHelipadPosition(pad, flight.landAirbase, plane->taxiDestination);
    const double d = horizontal(s.position, pad);
    // Speed is 0.05 x distance up to 5 m/s, reaching zero over the pad.
    s.requiredSpeed = 0.05 * d;
    ClampDouble(s.requiredSpeed, 0.0, 5.0);
    s.requiredAltitude = pad.z;
    s.requiredHeading = bearingTo(pad);
    s.trackDemand = 0.2 * WrapAngle(s.requiredHeading - s.track);
    s.requiredVerticalSpeed = (pad.z - s.position.z) * 0.1;
    SteerHelicopter(0.08726646);
    ControlAirspeed();
    // Touching down switches the plane straight to AI_WAITING_IN_HANGAR.
    if (s.onGround) SetPlaneAIMode(plane->id, AI_WAITING_IN_HANGAR);
}

}  // namespace

bool ComputeRunwayApproach(std::int16_t flightId) {
    const Flight* flight = GetFlight(flightId);
    if (!flight) return false;
    const Airbase* base = GetAirbase(flight->landAirbase);
    // A missing airbase or template, or a runway index out of range, returns false and the callers
    // skip the update.
    if (!base || !base->templ || flight->runway >= base->templ->runwayCount || flight->runway >= MAX_RUNWAYS)
        return false;
    RunwayApproachRecord& r = RunwayApproach;
    r.airbase = flight->landAirbase;
    r.runway = flight->runway;
    r.airbaseRecord = base;
    r.runwayRow = &base->templ->runways[r.runway];
    r.runwayHeading = GetRunwayHeading(r.airbase, r.runway);
    r.sinHeading = std::sin(r.runwayHeading);
    r.cosHeading = std::cos(r.runwayHeading);
    const double ux = r.cosHeading, uy = r.sinHeading;  // along the runway
    // The runway direction rotated -90 degrees; the crosswind and downwind points lie this side.
    const double nx = r.sinHeading, ny = -r.cosHeading; // toward the circuit side
    const double elevation = base->groundLevel;
    const double length = r.runwayRow->length;
    // The threshold is 0.45 runway lengths back from the airbase position plus the runway's
    // offsets, zOffset added to x and xOffset to y as they stand.
    r.threshold = Vector3{base->position[0] + r.runwayRow->zOffset - 0.45 * length * ux,
                          base->position[1] + r.runwayRow->xOffset - 0.45 * length * uy, elevation};
    setCircuitDimensions(*flight);
    r.circuitHeight = elevation - CIRCUIT_HEIGHT;
    const Vector3& t = r.threshold;
    // Height of the 3-degree slope finalLength before the threshold, shared by the approach and
    // base points.
    const double glideDown = elevation - r.finalLength * SIN_3_DEGREES;
    r.approachPoint = plus(t, -r.finalLength, ux, uy);
    // A circuit approach (kind 0) aims 500 m higher: a 10000 m final gives 523 m above the field,
    // 1023 m for a circuit.
    r.approachPoint.z = glideDown - (flight->approachKind == 0 ? 500.0 : 0.0);
    // The upwind point is 1500 m past the runway's far end, at circuit height.
    r.upwindPoint = plus(t, length + 1500.0, ux, uy);
    r.upwindPoint.z = r.circuitHeight;
    // Crosswind keeps the upwind point's circuit height, since plus carries z over.
    r.crosswindPoint = plus(r.upwindPoint, r.circuitWidth, nx, ny);
    r.downwindPoint = plus(plus(t, -r.baseDistance, ux, uy), r.circuitWidth, nx, ny);
    r.downwindPoint.z = r.circuitHeight;
    // The base point is on the extended centre line, baseDistance short of the threshold.
    r.basePoint = plus(t, -r.baseDistance, ux, uy);
    r.basePoint.z = glideDown;
    r.touchdownPoint = t;
    return true;
}

void RequestLanding(double distance, std::int16_t flightId) {
    Flight* flight = GetFlight(flightId);
    if (!flight) return;
    const Plane* leader = GetPlane(flight->members[0]);
    if (!leader || !leader->typeRow) return;
    // Helicopters always get call 107 in the long form and keep their approachKind.
    if (leader->typeRow->modelKind != MODEL_FIXED_WING) {
        callAirbase(107, *leader, *flight, true);
        return;
    }
    // Short of fuel when 1.2 x the distance exceeds the range at the flight's speed: 20 km against
    // 22 km of range gives 24 > 22, and the flight comes straight in.
    if (1.2 * distance > CalcFlightRange(flight, flight->speed)) {
        callAirbase(108, *leader, *flight, false);
        flight->approachKind = 1;
        return;
    }
    // Any nonzero damage entry on any member sends the flight straight in.
    int damage = 0;
    for (int m = 0; m < flight->memberCount && m < FLIGHT_MEMBERS; ++m)
        if (const Plane* member = GetPlane(flight->members[m]))
            for (std::uint8_t system : member->damage) damage += system;
    if (damage != 0) {
        callAirbase(109, *leader, *flight, false);
        flight->approachKind = 1;
        return;
    }
    // Beyond 26400 m a long-form call is made and approachKind is left as it was.
    if (distance > FAR_CALL_DISTANCE) {
        callAirbase(106, *leader, *flight, true);
        return;
    }
    // Close and undamaged, the role decides: fighter, attack and reconnaissance fly the circuit,
    // transport, tanker and radar come straight in, other roles make no call.
    switch (leader->typeRow->role) {
    case ROLE_FIGHTER:
    case ROLE_ATTACK:
    case ROLE_RECONNAISSANCE:
        flight->approachKind = 0;
        callAirbase(107, *leader, *flight, true);
        break;
    case ROLE_TRANSPORT:
    case ROLE_TANKER:
    case ROLE_AIRBORNE_RADAR:
        flight->approachKind = 1;
        callAirbase(110, *leader, *flight, false);
        break;
    default: break;
    }
}

void UpdateLandingMode() {
    const PlaneTypeData* type = GeneralFlight.typeRow;
    // A missing type row is treated as fixed wing.
    if (type && type->modelKind != MODEL_FIXED_WING)
        UpdateHelicopterLanding();
    else
        UpdateFixedWingLanding();
}

void UpdateFixedWingLanding() {
    Flight* flight = GeneralFlight.flight;
    if (!flight || !ComputeRunwayApproach(flight->id)) return;
    const RunwayApproachRecord& r = RunwayApproach;
    const std::uint8_t stage = GeneralFlight.plane->manoeuvre;
    // A straight-in flight whose plane is in a circuit stage gets no steering from this call.
    if (flight->approachKind == 1 && stage >= LANDING_UPWIND && stage <= LANDING_BASELEG) return;
    switch (stage) {
    case LANDING_APPROACH: flyApproachStage(*flight); break;
    // Each leg passes the heading of the leg after its point: crosswind at runway +90 degrees,
    // downwind at +180, base at +90.
    case LANDING_UPWIND: flyLeg(r.upwindPoint, r.runwayHeading + 1.57079628, LANDING_CROSSWIND); break;
    case LANDING_CROSSWIND: flyLeg(r.crosswindPoint, r.runwayHeading + 3.14159256, LANDING_DOWNWIND); break;
    case LANDING_DOWNWIND: flyLeg(r.downwindPoint, r.runwayHeading + 1.57079628, LANDING_BASELEG); break;
    case LANDING_BASELEG: flyBaseLeg(*flight); break;
    case LANDING_FINALS: flyFinals(); break;
    case LANDING_TOUCHDOWN: flyTouchdown(); break;
    case LANDING_DECELERATION: flyDeceleration(); break;
    default: break;
    }
}

void UpdateHelicopterLanding() {
    Flight* flight = GeneralFlight.flight;
    if (!flight || !ComputeRunwayApproach(flight->id)) return;
    // Helicopters use only the approach and touchdown stages; any other stage does nothing here.
    switch (GeneralFlight.plane->manoeuvre) {
    case LANDING_APPROACH: flyHelicopterApproach(*flight); break;
    case LANDING_TOUCHDOWN: flyHelicopterTouchdown(*flight); break;
    default: break;
    }
}

void UpdateHoldingToLand() {
    GeneralFlightState& s = GeneralFlight;
    Plane* plane = s.plane;
    Flight* flight = s.flight;
    if (!flight || flight->currentWaypoint >= FLIGHT_WAYPOINTS) return;
    const Airbase* base = GetAirbase(flight->landAirbase);
    if (!base) return;
    const Waypoint& w = flight->waypoints[flight->currentWaypoint];
    int place = 0;
    // Queue place is one more than the flight's index among the six landing-queue words, 0 when
    // not queued; a later match overwrites an earlier one.
    if (flight->runway < MAX_RUNWAYS)
        for (int i = 0; i < 6; ++i)
            if (base->runwaySlots[flight->runway].words[RunwaySlots::LANDING_QUEUE + i] == flight->id) place = i + 1;
    // The hold point comes from the waypoint's stored coordinates, z into x and x into y as they
    // stand, with 6000 m added to x.
    Vector3 hold{w.z * EIGHT_FEET_IN_METRES + 6000.0, w.x * EIGHT_FEET_IN_METRES,
                 base->groundLevel - 1000.0 * (place + 9) * 0.3048};
    int position = wingPosition();
    ObjectId follow = flight->members[0];
    Vector3 point;
    // A sub-route shifts the hold by its point's offset from the waypoint and steps on within one
    // turn radius at 0.0524 rad/s.
    if (PlaneSubroutePosition(w, point)) {
        const Vector3 there = WaypointPosition(w);
        hold.x += point.x - there.x;
        hold.y += point.y - there.y;
        hold.z += point.z - there.z;
        if (s.speed * 19.098593739985176 > horizontal(s.position, hold)) AdvancePlaneSubroute(w);
        follow = SubrouteLeadPlane(flight, w, position, plane->subroutePoint);
    }
    // Wingmen not leading their sub-route fly astern formation on the lead; position 0, or a plane
    // the sub-route names as lead, orbits the hold.
    if (position > 0 && follow != plane->id) {
        FlyFormation(follow, position, FORMATION_ASTERN_REF);
        return;
    }
    s.requiredHeading = bearingTo(hold);
    s.requiredAltitude = hold.z;
    s.requiredVerticalSpeed = (hold.z - s.position.z) * s.speed * 0.0004;
    // These limits are written back into GeneralFlight, so they stay tightened there after this
    // call.
    s.climbLimit = std::fmin(s.climbLimit, -0.42 * s.speed);
    s.terrainSinkLimit = 0.17 * s.speed;
    ClampDouble(s.requiredVerticalSpeed, s.climbLimit, s.terrainSinkLimit);
    // Holding at minimum-drag speed for the current height.
    s.requiredSpeed = GetMinDragSpeed(plane->type, s.position.z);
    s.targetDistance = horizontal(s.position, hold);
    s.targetBearing = bearingTo(hold);
    s.trackDemand = 0.2 * WrapAngle(s.targetBearing - s.track);
    ClampDouble(s.trackDemand, -0.052359876, 0.052359876);
    s.maxRollRate = 1.04719752;
    SteerInBankedTurn(-60.96);
    ControlSpeed();
}
