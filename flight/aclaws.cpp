// The control laws of the air-combat manoeuvres: each turns the geometry and
// energy figures of the pass into the demands the general flight model flies.
#include <cmath>

#include "ai/placeplane.h"
#include "ai/steering.h"
#include "flight/aircombat.h"
#include "flight/ailaws.h"
#include "flight/genflight.h"
#include "flight/planetype.h"
#include "sim/release.h"
#include "sim/terrain.h"
#include "sim/weapontypes.h"
#include "sim/world.h"
#include "sim/wpalien.h"

// Gains and limits read by the laws below as plain globals, in metres, metres per second and
// radians; BvrTrackLimit is 10 degrees.
double PursueTrackGain = 0.6;
double PursueClimbGain = 0.0003;
double PursueSpeedTradeGain = 0.05;
double PursueBankGain = 0.15;
double BvrTrackGain = 0.2;
double BvrTrackLimit = 0.17453292;
double BvrSpeed = 309.0;
double HeadToHeadPassOffset = 15.0;
double HeadToHeadSpeedMargin = 103.0;
double HeadToHeadClimbGain = 0.00075;
double TrackRollGain = 0.85;
// Track's lead time is range divided by this, capped at 3 seconds.
double BulletSpeed = 950.0;
double BreakRollGain = 2.5;
double AvoidCannonRollGain = -5.0;
double DogfightTerrainMargin = -304.8;
double TrackTerrainTime = 4.0;

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double G = 9.81;
constexpr double HALF_PI = 1.5707963;
// The station index that Track treats as the gun, for lead prediction and the firing-range rule.
constexpr std::uint8_t GUN_STATION = 19;

// Every law reads and writes the single GeneralFlight record through this.
GeneralFlightState& S() { return GeneralFlight; }

// A by-value form of ClampDouble, so NaN comes back as low.
double clamped(double value, double low, double high) {
    ClampDouble(value, low, high);
    return value;
}

// The present lift (N): qS (CLalpha alpha + liftPerControl x liftControl).
double presentLift() {
    const GeneralFlightState& s = S();
    const PlaneTypeData& row = *s.typeRow;
    return s.dynamicPressureArea * (row.liftSlope * s.angleOfAttack + row.liftPerControl * s.liftControl);
}

// acos of force / lift with 0 / 0 counted as 1 and the argument held within
// [-1, 1], so that no lift (or too little) never gives a NaN bank.
double safeAcosRatio(double force, double lift) {
    // With no lift, a positive or zero force counts as ratio 1 (wings level) and a negative one as
    // -1 (inverted). A force twice the lift clamps to 1 and gives bank 0 instead of NaN; the NaN
    // test catches infinity over infinity.
    double ratio;
    if (lift == 0.0)
        ratio = force == 0.0 ? 1.0 : (force > 0.0 ? 1.0 : -1.0);
    else
        ratio = force / lift;
    if (!(ratio == ratio)) ratio = 1.0;
    return std::acos(clamped(ratio, -1.0, 1.0));
}

// +1 when the required heading lies clockwise of the reference after wrapping, else -1, including
// an exact match: 0.1 rad against 0 gives +1.
double turnSide(double reference) { return WrapAngle(S().requiredHeading - reference) > 0.0 ? 1.0 : -1.0; }

void coordinatedYaw() {
    GeneralFlightState& s = S();
    // Yaw rate from tan(alpha) times roll rate plus sideslip, so the roll stays about the velocity
    // vector.
    s.yawRateDemand = std::tan(s.angleOfAttack) * s.rollRate + s.sideslip;
}

// The energy climb: V energyGain (corner - V) / g - Ps.
double energyClimb() {
    // A negative vertical speed is a climb here (bvrSpeedAndClimb keeps only descents by holding w
    // at or above 0). Above corner speed the result climbs to trade speed for height: V 200,
    // energyGain 0.1 and corner 150 give about -102 before Ps is taken off.
    const GeneralFlightState& s = S();
    return s.speed * DogfightParamsInUse->energyGain * (s.cornerSpeed - s.speed) / G - s.specificExcessPower;
}

void fire() { FireSelectedWeapon(S().planeId); }

// The BVR speed and vertical law shared by the climb, the radar-limit track
// and the bracket. dragAtBvrSpeed: the drag term at 309 m/s equivalent with
// only descents kept; otherwise at the present dynamic pressure with only
// climbs kept.
void bvrSpeedAndClimb(bool dragAtBvrSpeed) {
    // The speed target is BvrSpeed as an equivalent airspeed made true: at density ratio 0.25 it
    // is 618 m/s. Too slow, or a relative z above 3048, holds level and controls speed by thrust;
    // otherwise it goes to full throttle and climbs or descends with the excess thrust.
    GeneralFlightState& s = S();
    const double V = s.speed, m = s.mass;
    s.requiredSpeed = BvrSpeed / std::sqrt(s.densityRatio > 1e-6 ? s.densityRatio : 1e-6);
    if (V < s.requiredSpeed - 20.0 || S().relativePosition.z > 3048.0) {
        s.requiredVerticalSpeed = 0.0;
        ControlSpeedByThrust(s.requiredSpeed, false);
        return;
    }
    s.throttleDemand = 1.0;
    double qS = s.dynamicPressureArea;
    // 0.6125 is half the sea-level air density, giving q S at BvrSpeed.
    if (dragAtBvrSpeed) qS = 0.6125 * BvrSpeed * BvrSpeed * s.wingArea;
    if (qS < 1e-6) qS = 1e-6;
    const double cl = m * G / qS;
    const double drag = qS * (s.inducedDragFactor * cl * cl + s.zeroLiftDrag);
    double w = -(0.95 * s.plane->thrust - drag) * V / (m * G) + V * 0.05 * (s.requiredSpeed - V) / G;
    if (dragAtBvrSpeed)
        ClampDoubleLow(w, 0.0);
    else
        ClampDoubleHigh(w, 0.0);
    s.requiredVerticalSpeed = w;
}

// ClimbingTurn and MaxAttainableTurn hand over to Track when the two tracks
// lie within 30 degrees.
bool tracksAligned() {
    // False without a target; 0.5235988 rad is 30 degrees.
    const GeneralFlightState& s = S();
    return s.targetPlane && std::fabs(WrapAngle(s.targetPlane->fmTrack - s.track)) < 0.5235988;
}

// The energy climb, with the descent rate capped by a limit that grows with target distance and
// with a target below, then by the terrain sink limit.
void turnClimb() {
    GeneralFlightState& s = S();
    double w = energyClimb();
    ClampDoubleHigh(w, (0.1 * s.targetDistance + 914.4 + s.relativePosition.z) * s.speed * 0.001);
    ClampDoubleHigh(w, s.terrainSinkLimit);
    s.requiredVerticalSpeed = w;
}

// The aim point's geometry for the tracking law: body-axis lift-vector angle
// and elevation and their rates, the own rotation included.
struct AimGeometry {
    double liftVectorAngle, elevation, elevationRate;
};

// The point's position and velocity are taken relative to the plane into body axes, and omega
// cross r is removed so the rates are those seen from the turning airframe. The lift-vector angle
// is measured from body -z toward y, the elevation from the nose toward -z, and the elevation rate
// is the derivative of that atan2, zero when the point lies on the plane.
AimGeometry aimAt(const Vector3& point, const Vector3& pointVelocity) {
    const GeneralFlightState& s = S();
    Vector3 rel, relBody, vel, velBody;
    SubVector(rel, point, s.position);
    TransposeMulVector(relBody, rel, s.plane->orientation);
    SubVector(vel, pointVelocity, s.worldVelocity);
    TransposeMulVector(velBody, vel, s.plane->orientation);
    // The sight line turns against the plane's own body rates.
    const Vector3 omega{s.rollRate, s.pitchRate, s.yawRate};
    Vector3 spin;
    CrossProduct(spin, omega, relBody);
    SubVector(velBody, velBody, spin);
    const double x = relBody.x, z = relBody.z;
    AimGeometry a{};
    a.liftVectorAngle = std::atan2(relBody.y, -z);
    a.elevation = std::atan2(-z, x);
    const double zx = z * z + x * x;
    a.elevationRate = zx != 0.0 ? (z * velBody.x - x * velBody.z) / zx : 0.0;
    return a;
}

}  // namespace

// The bank whose lift's vertical part gives the wanted vertical force: holding level (required
// equals present vertical speed) with lift 2 m g gives acos(0.5) = 60 degrees, to the side
// turnSide picks.
double VerticalForceBank(double k, double reference) {
    GeneralFlightState& s = S();
    const double fv = (G - (s.requiredVerticalSpeed - s.worldVelocity.z) * k) * s.mass;
    s.requiredBank = safeAcosRatio(fv, presentLift()) * turnSide(reference);
    return s.requiredBank;
}

// Any manoeuvre code not listed falls to Pursue.
void RunDogfightManoeuvre(std::uint8_t manoeuvre) {
    switch (manoeuvre) {
    case D_EXTENDING: Extend(); break;
    case D_DRAG_RIGHT: Drag(true); break;
    case D_DRAG_LEFT: Drag(false); break;
    case D_BRACKET_RIGHT: Bracket(true); break;
    case D_BRACKET_LEFT: Bracket(false); break;
    case DF_CLIMBING_TURN: ClimbingTurn(); break;
    case DF_MAX_G_TURN: MaxGTurn(); break;
    case DF_MAX_ATTAINABLE_TURN: MaxAttainableTurn(); break;
    case DF_TRACKING: Track(); break;
    case DF_HEAD_TO_HEAD: HeadToHead(); break;
    case DF_LAST_DITCH: LastDitch(); break;
    case DF_BREAK: Break(); break;
    case DF_BREAK_RIGHT:
    case DF_BREAK_LEFT:
    case DF_BREAK_HIGH:
    case DF_BREAK_LOW: DirectedBreak(manoeuvre); break;
    case DF_BVR_CLIMB_ACCEL: BvrClimbAccelerate(); break;
    case DF_BVR_RADAR_LIMIT_TRACK: BvrRadarLimitTrack(); break;
    case DF_BVR_MISSILE_ESCAPE: BvrMissileEscape(); break;
    case DF_AVOIDING_CANNON: AvoidCannon(); break;
    default: Pursue(); break;
    }
}

void Pursue() {
    GeneralFlightState& s = S();
    const PlaneTypeData& row = *s.typeRow;
    const double V = s.speed, m = s.mass;
    s.requiredHeading = s.targetBearing;
    s.trackDemand = PursueTrackGain * WrapAngle(s.requiredHeading - s.heading);
    // Speed rises above corner speed by closureGain per metre of range beyond 1000 m and falls
    // below it when closer.
    s.requiredSpeed = s.cornerSpeed + DogfightParamsInUse->closureGain * (s.range - 1000.0);
    ControlSpeedByThrust(s.requiredSpeed, false);
    double w = PursueClimbGain * s.relativePosition.z * V;
    // Faster than wanted by over 10 m/s while turning hard, the law adds a climb that trades the
    // surplus speed for height.
    if (V > s.requiredSpeed + 10.0 && std::fabs(s.trackDemand) > 0.3)
        w += (s.requiredSpeed - V) * PursueSpeedTradeGain * 2.0 * V / G;
    ClampDoubleHigh(w, s.terrainSinkLimit);
    s.requiredVerticalSpeed = w;
    const double fv = (G - (w - s.worldVelocity.z) * PursueBankGain) * m;
    const double fh = m * V * s.trackDemand;
    const double f = std::hypot(fv, fh);
    // The bank tilts the total force so its vertical part holds the climb and its horizontal part
    // the turn.
    s.requiredBank = std::atan2(fh, fv);
    BankToHeading(2.0);
    const double qS = s.dynamicPressureArea > 1e-6 ? s.dynamicPressureArea : 1e-6;
    double cl = std::fmin(f / qS, s.maxLoadFactor * m * G / qS);
    double alpha;
    const double clMax = row.maxLift;
    // Beyond the type's maximum lift coefficient alpha stops at the maximum and flaps make up the
    // rest, up to 1: cl 1.2 with maximum 1.0 and liftPerControl 0.5 gives flap 0.4.
    if (cl >= clMax) {
        alpha = clMax / row.liftSlope;
        s.flapDemand = row.liftPerControl > 0.0 ? std::fmin((cl - clMax) / row.liftPerControl, 1.0) : 0.0;
    } else {
        alpha = cl / row.liftSlope;
        s.flapDemand = 0.0;
    }
    ClampDoubleHigh(alpha, V < s.sustainedTurnSpeed ? s.sustainedAlpha : s.maxAlpha);
    s.pitchRateDemand = AIControlLimit(alpha);
    coordinatedYaw();
    fire();
}

void HeadToHead() {
    GeneralFlightState& s = S();
    const double V = s.speed, m = s.mass, W = s.worldVelocity.z, tsl = s.terrainSinkLimit;
    const PlaneTypeData& row = *s.typeRow;
    if (s.targetDistance > 50.0) {
        // The aim is offset so the pass misses by HeadToHeadPassOffset: about 0.1 rad at 150 m;
        // inside 50 m the heading is held.
        s.requiredHeading = s.targetBearing + std::asin(clamped(HeadToHeadPassOffset / s.targetDistance, -1.0, 1.0));
        s.trackDemand = 0.2 * WrapAngle(s.requiredHeading - s.heading);
    } else {
        s.requiredHeading = s.heading;
        s.trackDemand = 0.0;
    }
    s.requiredSpeed = s.cornerSpeed + HeadToHeadSpeedMargin;
    // Short of the wanted speed the pull is eased in proportion (energyGain per
    // unit of the relative speed shortfall).
    const double shortfall = (s.requiredSpeed - V) / std::fmax(s.requiredSpeed, 1.0);
    // Example: required 300 and V 240 give a shortfall of 0.2; with energyGain 0.5 the pitch limit
    // is 0.9 of the sustained alpha.
    s.maxPitchRate = AIControlLimit(s.sustainedAlpha * (1.0 - DogfightParamsInUse->energyGain * shortfall));
    ControlSpeedByThrust(s.requiredSpeed, false);
    double w = energyClimb();
    const double low = std::fmax((s.relativePosition.z - (0.1 * s.targetDistance + 609.6)) * V / 3000.0, -0.866 * V);
    const double high = (s.relativePosition.z + 0.1 * s.targetDistance + 914.4) * V / 3000.0;
    // The upper bound is raised to the lower one when they cross, so the clamp always has a valid
    // range.
    ClampDouble(w, low, std::fmax(low, high));
    ClampDoubleHigh(w, tsl);
    s.requiredVerticalSpeed = w;
    double k = 0.2;
    // Sinking close to the terrain limit raises the vertical gain, and a negative limit widens the
    // bank.
    if (W > tsl - 3.0) k = 0.2 * (1.0 + 0.05 * (W - tsl + 3.0));
    double bank = std::atan2(s.trackDemand * V, G + k * (W - w));
    if (tsl < 0.0) bank *= (1.0 - 0.15 * tsl);
    s.requiredBank = bank;
    if (std::fabs(bank) > 0.2) s.minPitchRate = 0.0;
    // The pitch rate a level turn needs at the present bank, sin(roll) tan(roll) g / V, plus a
    // term that corrects the vertical speed; a NaN result, as at zero speed, becomes 0.
    const double turn = std::fabs(std::sin(s.roll) * std::tan(s.roll)) * G / V;
    const double climb = HeadToHeadClimbGain * std::cos(s.pitch) * m * G / (row.liftSlope * V * s.wingArea) *
                         (W - w) * std::cos(s.roll);
    double q = turn + climb;
    if (!(q == q)) q = 0.0;
    ClampDouble(q, s.minPitchRate, std::fmax(s.minPitchRate, s.maxPitchRate));
    s.pitchRateDemand = q;
    BankToHeading(1.0);
    const double maxRoll = s.maxRollRate > 1e-6 ? s.maxRollRate : 1e-6;
    // Sideslip is corrected less as the roll rate nears its maximum.
    s.yawRateDemand = (1.0 - s.rollRate / maxRoll) * s.sideslip;
    fire();
}

void ClimbingTurn() {
    GeneralFlightState& s = S();
    s.requiredHeading = s.targetBearing;
    if (tracksAligned()) {
        Track();
        return;
    }
    // Flies 51.5 m/s above corner speed while climbing in the turn.
    ControlSpeedByThrust(s.cornerSpeed + 51.5, false);
    turnClimb();
    VerticalForceBank(0.2, s.heading);
    BankToHeading(1.5);
    s.pitchRateDemand = AIControlLimit(s.sustainedAlpha);
    // Above 0.7853981 rad (45 degrees) of alpha the tan term grows without bound, so roll rate is
    // added to or taken from the sideslip instead.
    if (std::fabs(s.angleOfAttack) <= 0.7853981)
        coordinatedYaw();
    else
        s.yawRateDemand = s.angleOfAttack > 0.0 ? s.sideslip + s.rollRate : s.sideslip - s.rollRate;
    fire();
}

void MaxAttainableTurn() {
    GeneralFlightState& s = S();
    s.requiredHeading = s.targetBearing;
    if (tracksAligned()) {
        Track();
        return;
    }
    // Full throttle and full flaps, pulling to the attainable alpha instead of the sustained one.
    s.throttleDemand = 1.0;
    s.flapDemand = 1.0;
    turnClimb();
    VerticalForceBank(0.2, s.heading);
    BankToHeading(1.5);
    s.pitchRateDemand = AIControlLimit(s.attainableAlpha);
    coordinatedYaw();
    fire();
}

void MaxGTurn() {
    GeneralFlightState& s = S();
    s.requiredHeading = s.targetBearing;
    ControlSpeedByThrust(s.sustainedTurnSpeed, false);
    // The vertical force shrinks with the sine of pitch: level it is m g, pointing straight up it
    // is 0 and the bank becomes 90 degrees.
    s.requiredBank = safeAcosRatio(s.mass * G * (1.0 - std::sin(s.pitch)), presentLift()) * turnSide(s.heading);
    BankToHeading(2.0);
    s.pitchRateDemand = AIControlLimit(std::fmin(s.maxAlpha, 0.95 * s.sustainedAlpha));
    coordinatedYaw();
    fire();
}

void LastDitch() {
    GeneralFlightState& s = S();
    s.requiredHeading = s.targetBearing;
    s.flapDemand = 1.0;
    ControlSpeedByThrust(s.cornerSpeed, true);
    double w = s.speed * 0.05 * (s.cornerSpeed - s.speed) / G - s.specificExcessPower;
    ClampDoubleHigh(w, s.terrainSinkLimit);
    s.requiredVerticalSpeed = w;
    // Banks against the track instead of the heading.
    VerticalForceBank(0.2, s.track);
    BankToHeading(2.0);
    s.pitchRateDemand = AIControlLimit(s.maxAlpha);
    coordinatedYaw();
    fire();
}

void Break() {
    GeneralFlightState& s = S();
    s.throttleDemand = 1.0;
    s.flapDemand = 1.0;
    const double W = s.worldVelocity.z;
    // While not sinking past the limit the law rolls the lift vector onto the target; otherwise it
    // banks for lift that climbs out toward the target.
    if (W < s.terrainSinkLimit) {
        s.rollRateDemand = clamped(BreakRollGain * s.liftVectorAngle, -s.maxRollRate, s.maxRollRate);
    } else {
        // Sinking into the terrain limit: turn toward the target with the lift
        // that climbs out.
        s.requiredHeading = s.targetBearing;
        const double fv = s.mass * G - (s.terrainSinkLimit - W) * 0.1 * s.mass;
        s.requiredBank = safeAcosRatio(fv, presentLift()) * turnSide(s.heading);
        BankToHeading(2.0);
    }
    s.pitchRateDemand = s.maxPitchRate;
    coordinatedYaw();
    fire();
}

void AvoidCannon() {
    GeneralFlightState& s = S();
    s.throttleDemand = 1.0;
    const double y = s.relativePositionBody.y, z = s.relativePositionBody.z;
    // The bank error comes from the target's body y and z: y 100 and z 100 give -pi/4, for a roll
    // demand of 3.9 clamped to the maximum roll rate; with y 0 it is a quarter turn, and 0 when
    // both are 0.
    s.bankError = y != 0.0 ? -std::atan(z / y) : (z != 0.0 ? (z > 0.0 ? -HALF_PI : HALF_PI) : 0.0);
    s.rollRateDemand = clamped(AvoidCannonRollGain * s.bankError, -s.maxRollRate, s.maxRollRate);
    s.pitchRateDemand = s.maxPitchRate;
    coordinatedYaw();
}

void Track() {
    GeneralFlightState& s = S();
    Plane* plane = s.plane;
    const Plane* target = s.targetPlane;
    const double V = s.speed;
    Vector3 aimPoint = target ? target->fmPosition : s.position;
    Vector3 aimVelocity = target ? target->fmWorldVelocity : s.worldVelocity;
    // Range 1900 m gives 2 s of lead; 5000 m gives the 3 s cap.
    double t = std::fmin(s.range / BulletSpeed, 3.0);
    const bool gun = plane->selectedStation == GUN_STATION;
    if (gun && target) PredictPlanePosition(target->id, t, aimPoint);
    const AimGeometry aim = aimAt(aimPoint, aimVelocity);

    double wanted = 100.0;
    const std::uint8_t station = plane->selectedStation;
    // A missile station wants its minimum range, stored in eight-foot units and converted to
    // metres, plus 250 m; without a weapon type the wanted range is just 250 m.
    if (!gun && station < PLANE_STATIONS && plane->stations[station].weaponType != 0) {
        const WeaponType* row = GetWeaponTypeRow(plane->stations[station].weaponType);
        wanted = (row ? row->minRange * 2.4384 : 0.0) + 250.0;
    } else if (s.maxPitchRate > 0.0) {
        // For guns the wanted range leaves the distance flown while pitching through the target's
        // elevation, at least 100 m.
        wanted = std::fmax(s.range - s.targetElevation * V / s.maxPitchRate - 50.0, 100.0);
    }
    // Closes at 0.3 m/s per metre of range surplus above the target's speed, never below 1.2 times
    // stall speed.
    s.requiredSpeed = std::fmax((s.range - wanted) * 0.3 + s.targetSpeed, 1.2 * s.stallSpeed);
    ControlSpeedByThrust(s.requiredSpeed, true);

    if (s.worldVelocity.z > s.terrainSinkLimit || WillHitTerrain(plane, TrackTerrainTime)) {
        // Near the terrain the bank is cut to 0.8 of the present roll, within 50 degrees, and the
        // nose pulled at full rate.
        s.requiredBank = clamped(0.8 * s.roll, -0.8726646, 0.8726646);
        BankToHeading(2.0);
        s.pitchRateDemand = s.maxPitchRate;
    } else {
        s.rollRateDemand = clamped(TrackRollGain * aim.liftVectorAngle, -s.maxRollRate, s.maxRollRate);
        s.pitchRateDemand = clamped(aim.elevation + aim.elevationRate, s.minPitchRate,
                                    std::fmax(s.minPitchRate, s.maxPitchRate));
    }
    coordinatedYaw();
    fire();
}

void BvrClimbAccelerate() {
    GeneralFlightState& s = S();
    s.trackDemand = clamped(BvrTrackGain * WrapAngle(s.targetBearing - s.track), -BvrTrackLimit, BvrTrackLimit);
    bvrSpeedAndClimb(false);
    SteerInBankedTurn(-609.6);
    fire();
}

void BvrRadarLimitTrack() {
    GeneralFlightState& s = S();
    // The course keeps the target 30 degrees off to the side it already lies on.
    const double side = WrapAngle(s.targetBearing - s.track) > 0.0 ? -1.0 : 1.0;
    const double course = s.targetBearing + side * 0.5235988;
    s.trackDemand = clamped(BvrTrackGain * WrapAngle(course - s.track), -BvrTrackLimit, BvrTrackLimit);
    bvrSpeedAndClimb(true);
    SteerInBankedTurn(-609.6);
    fire();
}

void Bracket(bool right) {
    GeneralFlightState& s = S();
    // The course runs 50 degrees off the target bearing, measured against heading.
    const double course = s.targetBearing + (right ? 0.8726646 : -0.8726646);
    s.trackDemand = clamped(BvrTrackGain * WrapAngle(course - s.heading), -BvrTrackLimit, BvrTrackLimit);
    bvrSpeedAndClimb(true);
    SteerInBankedTurn(-609.6);
}

void BvrMissileEscape() {
    GeneralFlightState& s = S();
    const double course = s.targetBearing + PI;
    // The course points away from the target; unlike the other BVR laws the track demand is not
    // clamped.
    s.trackDemand = BvrTrackGain * WrapAngle(course - s.track);
    s.throttleDemand = 1.0;
    s.requiredVerticalSpeed = 0.5 * s.terrainSinkLimit;
    SteerInBankedTurn(-1524.0);
    fire();
}

void Drag(bool right) {
    GeneralFlightState& s = S();
    // The course runs 120 degrees off the target bearing while matching the target's altitude.
    const double course = s.targetBearing + (right ? 2.0943950 : -2.0943950);
    s.trackDemand = clamped(BvrTrackGain * WrapAngle(course - s.track), -BvrTrackLimit, BvrTrackLimit);
    s.requiredSpeed = s.sustainedTurnSpeed;
    ControlSpeed();
    s.requiredAltitude = s.targetPlane ? s.targetPlane->fmPosition.z : s.position.z;
    s.requiredVerticalSpeed = (s.requiredAltitude - s.position.z) * 0.01;
    SteerInBankedTurn(-609.6);
    s.flapDemand = 0.0;
}

void DirectedBreak(std::uint8_t kind) {
    GeneralFlightState& s = S();
    const double ordered = s.plane->aiAngle;
    s.requiredHeading = ordered;
    s.requiredAltitude = s.position.z;
    // Right and left add a quarter turn to the ordered angle; high lowers the altitude z by 1524
    // and low raises it, since z grows downward here.
    if (kind == DF_BREAK_RIGHT) s.requiredHeading = ordered + 1.5707963;
    if (kind == DF_BREAK_LEFT) s.requiredHeading = ordered - 1.5707963;
    if (kind == DF_BREAK_HIGH) s.requiredAltitude = s.position.z - 1524.0;
    if (kind == DF_BREAK_LOW) s.requiredAltitude = s.position.z + 1524.0;
    s.requiredSpeed = s.sustainedTurnSpeed;
    s.flapDemand = 0.0;
    SteerToHeadingAndAltitude(2.0, 2.5, 25.0, 500.0, 25.0, -304.8);
}

void Extend() {
    GeneralFlightState& s = S();
    // The offset from the target bearing shrinks with distance: at 0 m the plane turns directly
    // away, at 7200 m the offset is about 1.16 rad, far off it flies nearly at the target.
    const double e = std::exp(-s.targetDistance / 7200.0);
    const bool right = WrapAngle(s.targetBearing - s.heading) >= 0.0;
    s.requiredHeading = right ? s.targetBearing - e * PI : s.targetBearing + e * PI;
    s.requiredSpeed = s.sustainedTurnSpeed;
    const Plane* partner = GetPlane(s.plane->elementLeader);
    const double base = partner ? partner->fmPosition.z : s.position.z;
    // Takes the lower of the two z values, so whichever of partner or ground sets the higher
    // altitude, the plane goes 1000 above it.
    s.requiredAltitude = std::fmin(base - 1000.0, s.groundLevel - 1000.0);
    SteerToHeadingAndAltitude(1.0, 1.0, 25.0, s.targetDistance, 25.0, -304.8);
    fire();
}

// Projects the position t seconds along the velocity, converts both ends to eight-foot units by
// truncation, and asks the terrain segment test; no plane means no hit.
bool WillHitTerrain(const Plane* plane, double t) {
    if (!plane) return false;
    constexpr double toUnits = 1.0 / 2.4384;
    const Vector3& a = plane->fmPosition;
    Vector3 b = a;
    AddScaledVector(b, plane->fmWorldVelocity, t);
    auto units = [](double metres) { return static_cast<std::int32_t>(metres * toUnits); };
    // Segment coordinates: x east, y down, z north.
    SetCurrentSegment(units(a.y), units(a.z), units(a.x), units(b.y), units(b.z), units(b.x));
    // A negative terrain world index is tested as world 0.
    return SegmentHitsTerrain(TerrainWorld >= 0 ? TerrainWorld : 0, units(b.y), 0, units(b.x)) != 0;
}
