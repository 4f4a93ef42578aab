/*
 * Flies attack helicopters against ground targets, using the GeneralFlight working record loaded
 * for the current plane. HeloSearch follows the route or formation and starts the search for enemy
 * groups. HeloAttackVehicles then cycles each plane through running in, extending past the target
 * and turning around, with a diverge step that spreads the flight out. HeloAttackRun fires the
 * direct-fire types, and HeloAttackSteer holds the hovering aim. Every path sets heading, height
 * and speed demands through aimFor and steer.
 */
#include "ai/helobehave.h"

#include <cmath>

#include "ai/aimode.h"
#include "ai/flightquery.h"
#include "ai/formation.h"
#include "ai/groundattack.h"
#include "ai/intercept.h"
#include "ai/steering.h"
#include "avionics/target.h"
#include "flight/ailaws.h"
#include "flight/genflight.h"
#include "flight/lookahead.h"
#include "flight/planetype.h"
#include "sim/flights.h"
#include "sim/groups.h"
#include "sim/planequery.h"
#include "sim/planestate.h"
#include "sim/planetarget.h"
#include "sim/release.h"
#include "sim/stations.h"
#include "sim/weapontypes.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"

namespace {

constexpr double SEARCH_RADIUS = 15000.0;     // m
constexpr double SLOW_TURN = 0.08726646;      // rad/s
constexpr double NORMAL_TURN = 0.17453292;
constexpr double EXTEND_TURN = 0.34906584;
constexpr double FAST_TURN = 0.52359876;
constexpr double EXTEND_RANGE = 500.0;        // m: the run ends inside it
constexpr double TURN_BACK_RANGE = 1500.0;    // m: the extension ends beyond it
constexpr double LOW_HEIGHT = 304.8;
constexpr std::uint8_t FORMATION_CLOSE_HELI = 11;
constexpr std::uint8_t AGM65G = 15;
constexpr std::uint8_t AGM65H = 16;

// Heading measured from north toward east, since x is north and y is east here.
double bearingTo(const Vector3& point) {
    const GeneralFlightState& s = GeneralFlight;
    return std::atan2(point.y - s.position.y, point.x - s.position.x);
}

// Ground range only: the height difference is ignored, so every range test below is horizontal.
double distanceTo(const Vector3& point) {
    const GeneralFlightState& s = GeneralFlight;
    return Hypot(point.x - s.position.x, point.y - s.position.y);
}

// Heading, turn demand (heading error x gain), height and its climb demand.
void aimFor(double heading, double turnGain, double down) {
    GeneralFlightState& s = GeneralFlight;
    s.requiredHeading = heading;
    s.headingError = WrapAngle(heading - s.track);
    s.trackDemand = s.headingError * turnGain;
    s.requiredAltitude = down;
    // The climb demand is half the height error per second, with z growing downward. A goal 30 m
    // above the plane gives -15.
    s.requiredVerticalSpeed = (down - s.position.z) * 0.5;
}

void steer(double maxTrackDemand) {
    SteerHelicopter(maxTrackDemand);
    ControlAirspeed();
}

// Only these types are aimed and fired in HeloAttackRun. Any other type just flies on and reports
// true.
bool firesDirectly(std::uint8_t t) {
    return (t >= 1 && t <= 3) || t == AGM65G || t == AGM65H || (t >= 43 && t <= 45);
}

// A unit that is destroyed, freed or already has a missile incoming counts as no target.
GBased* attackableUnit(ObjectId id) {
    GBased* unit = GetGBased(id);
    if (!unit || (unit->status & (GBASED_DESTROYED | GBASED_FREE)) || unit->incomingMissile) return nullptr;
    return unit;
}

// The unit's z, x and y become north, east and down in metres, the axis order the bearing and
// range helpers read.
Vector3 unitMetres(const GBased& unit) {
    return {unit.pos.z * WORLD_UNITS_TO_METRES, unit.pos.x * WORLD_UNITS_TO_METRES, unit.pos.y * WORLD_UNITS_TO_METRES};
}

}  // namespace

void HeloSearch() {
    GeneralFlightState& s = GeneralFlight;
    Plane* plane = s.plane;
    Flight* flight = s.flight;
    Vector3 goal;
    ObjectId lead = -1;
    int slot = 0;
    PlaneRouteGoal(1000.0, 2000.0, goal, lead, slot);
    if (!(lead >= 0 && flight && FlyFormation(lead, slot, flight->formation))) {
        // Cruise equivalent airspeed is turned into true airspeed. A density ratio of 0.81 divides
        // it by 0.9, and a ratio of zero or below counts as 1.
        s.requiredSpeed = s.typeRow->cruiseEas / std::sqrt(s.densityRatio > 0.0 ? s.densityRatio : 1.0);
        aimFor(bearingTo(goal), 0.2, goal.z);
        steer(NORMAL_TURN);
    }
    // Setting the timer to 1 holds off the next search until the timer is no longer positive.
    if (plane->timer > 0 || (plane->flags & PLANE_FLAG_NO_STRIKE_WEAPON)) return;
    plane->timer = 1;
    SearchForGroundTargets(SEARCH_RADIUS);
}

void HeloAttackVehicles() {
    GeneralFlightState& s = GeneralFlight;
    Plane* plane = s.plane;
    Flight* flight = s.flight;
    GBased* unit = attackableUnit(plane->groundTarget);
    // If the target is gone, one new pick is tried before the plane falls back to cruising.
    if (!unit && PickGroundTarget(plane->id)) unit = attackableUnit(plane->groundTarget);
    if (!unit || (plane->flags & PLANE_FLAG_NO_STRIKE_WEAPON)) {
        SetPlaneAIMode(plane->id, AI_CRUISING);
        return;
    }
    const Vector3 target = unitMetres(*unit);
    const double R = distanceTo(target);
    const double bearing = bearingTo(target);
    switch (plane->manoeuvre) {
    case GA_FLIGHT_DIVERGE: {
        static constexpr double OFFSETS[4] = {0.0, 0.78539814, -0.78539814, 1.57079628};
        // The wing position indexes the four offsets, so it must be 0 to 3. The first slot flies
        // straight at the target, and the others fly 45° either side or 90° off.
        aimFor(bearing + OFFSETS[GetWingPosition(*plane)], 0.2, target.z - 15.24);
        s.requiredSpeed = 38.625;
        steer(FAST_TURN);
        if (!flight || !IsFlightMateNear(plane, flight, 100.0, 50.0))
            plane->manoeuvre = GA_RUNNING_IN;
        else if (R < 1000.0)
            plane->manoeuvre = GA_EXTEND;
        return;
    }
    case GA_TURN_AROUND:
        s.requiredSpeed = 1.0;
        aimFor(bearing, 0.4, target.z - 45.72);
        steer(FAST_TURN);
        // The plane hovers facing the target. The run starts again once the heading error falls
        // under NORMAL_TURN's value.
        if (std::fabs(s.headingError) < NORMAL_TURN) plane->manoeuvre = GA_RUNNING_IN;
        return;
    case GA_EXTEND:
        // The plane flies directly away from the target. Together with the 500 m trigger below,
        // this gives the loop of run in, extend beyond 1500 m, turn around and run in again.
        aimFor(bearing - 3.1415926536, 0.2, target.z);
        s.requiredSpeed = 51.5;
        steer(EXTEND_TURN);
        if (R > TURN_BACK_RANGE) plane->manoeuvre = GA_TURN_AROUND;
        return;
    default: break;
    }
    std::uint8_t weapon = flight ? flight->strikeWeapon : 0;
    // A flight weapon of 0 or 1, or one not found on any station, is chosen again. If nothing can
    // be chosen, the plane is set to cruise but still runs in this tick with type 1.
    if (weapon <= 1 || FindStationWithWeapon(plane->id, weapon) == PLANE_STATIONS) {
        weapon = ChooseGroundWeapon(plane->id);
        if (!weapon) {
            SetPlaneAIMode(plane->id, AI_CRUISING);
            weapon = 1;
        }
    }
    Vector3 aim = target;
    LeadMovingUnit(*unit, weapon, aim);
    aimFor(bearingTo(aim), 0.2, aim.z);
    HeloAttackRun(aim, weapon, HasLineOfSight(unit->id, &plane->pos) != 0);
    if (R < EXTEND_RANGE) plane->manoeuvre = GA_EXTEND;
}

bool HeloAttackRun(const Vector3& aim, std::uint8_t type, bool lineOfSight) {
    GeneralFlightState& s = GeneralFlight;
    if (!firesDirectly(type)) {
        s.requiredSpeed = 51.5;
        steer(SLOW_TURN);
        return true;
    }
    const double R = distanceTo(aim);
    // The plane fires only in sight and inside the table range, scaled by EIGHT_FEET_IN_METRES.
    // The sight angle is negative when the plane is above: 100 m up at 1000 m gives about -0.1
    // rad.
    if (lineOfSight && R < WeaponTypeTable[type].maxRange * EIGHT_FEET_IN_METRES) {
        HeloAttackSteer(std::atan2(s.position.z - aim.z, R));
        return FireWeaponOfType(s.planeId, type);
    }
    s.requiredSpeed = 20.6;
    steer(NORMAL_TURN);
    return false;
}

void HeloAttackSteer(double sightAngle) {
    GeneralFlightState& s = GeneralFlight;
    const double angle = s.groundLevel - s.position.z < LOW_HEIGHT ? TerrainLookAhead(s.plane, -15.24) : -1.0;
    // Near the ground the terrain look-ahead sets the sink limit. Otherwise the angle of -1 rad
    // gives speed×0.84, for example 33.7 m/s at 40 m/s, with the climb capped at -15 m/s.
    s.terrainSinkLimit = -s.speed * std::sin(angle);
    s.climbLimit = std::fmin(-15.0, s.terrainSinkLimit);
    if (s.requiredVerticalSpeed < s.climbLimit)
        s.requiredVerticalSpeed = s.climbLimit;
    else if (s.requiredVerticalSpeed > s.terrainSinkLimit)
        s.requiredVerticalSpeed = s.terrainSinkLimit;

    const double thrust = HelicopterRotorThrust();
    const Vector3& body = s.bodyVelocity;
    double attitude = sightAngle;
    ClampDouble(attitude, -s.tiltLimit, s.tiltLimit);
    s.requiredPathAngle = attitude;
    s.pitchRateDemand = 0.3 * (attitude - s.pitch);
    ClampControlDemand();

    const double cosRoll = std::cos(s.roll), cosPitch = std::cos(s.pitch);
    s.yawRateDemand = 2.0 * WrapAngle(s.requiredHeading - s.headingAtFrameStart) * cosRoll * cosPitch;
    ClampDouble(s.yawRateDemand, -0.78539814, 0.78539814);
    // The bank leans the rotor thrust against sideways body velocity so that drift is cancelled,
    // limited to the tilt limit.
    s.requiredBank = std::atan2(-body.y * s.mass * cosPitch, thrust);
    ClampDouble(s.requiredBank, -s.tiltLimit, s.tiltLimit);
    BankToHeading(1.0);
    ControlAirspeed();
}

void HeloInterceptGround() {
    GeneralFlightState& s = GeneralFlight;
    const Flight* flight = s.flight;
    if (!flight) return;
    // A wingman holds close helicopter formation on the first member. The leader, or a wingman
    // whose formation call fails, flies at maximum speed toward the flight's target point, 609.6 m
    // above it.
    if (flight->members[0] != s.plane->id && flight->members[0] >= 0 &&
        FlyFormation(flight->members[0], GetWingPosition(*s.plane), FORMATION_CLOSE_HELI))
        return;
    const Vector3 point = {flight->targetPos[0], flight->targetPos[1], flight->targetPos[2]};
    s.requiredSpeed = GetPlaneMaxSpeed(s.plane);
    aimFor(bearingTo(point), 0.2, point.z - 609.6);
    steer(NORMAL_TURN);
}
