/*
 * Turns the shared GeneralFlight state's wanted heading, altitude and speed into pitch-rate, bank
 * and yaw-rate demands for AI planes and helicopters. The fixed-wing paths cap the wanted vertical
 * speed with a terrain look-ahead, derive pitch rate from the vertical-speed error and bank from
 * the track demand, then call ClampControlDemand, BankToHeading and coordinate. The helicopter
 * path sizes rotor thrust and a tilt limit first and bounds pitch and bank by it. Vertical speeds
 * are positive downward: sink limits cap requiredVerticalSpeed from above, climb limits from
 * below.
 */
#include "ai/steering.h"

#include <cmath>

#include "ai/aimode.h"
#include "core/vecmath.h"
#include "flight/ailaws.h"
#include "flight/genflight.h"
#include "flight/lookahead.h"
#include "flight/planetype.h"
#include "sim/wpalien.h"

namespace {

constexpr double GRAVITY = 9.81;
constexpr double DEGREES_TO_RADIANS = 0.017453292;
constexpr double TERRAIN_WATCH_HEIGHT = 914.4;  // m above the ground
constexpr double LOW_HEIGHT = 304.8;
constexpr double LEAST_ALTITUDE_DISTANCE = 500.0;
constexpr double STEER_DIVE_FLOOR = -0.26179938;
constexpr double HELICOPTER_DIVE_FLOOR = -0.35;
constexpr std::uint8_t MANOEUVRE_TOUCHDOWN = 7;

double heightAboveGround() {
    const GeneralFlightState& s = GeneralFlight;
    return s.groundLevel - s.position.z;
}

// The pitch gain: 0.13, or, when the plane sinks faster than wanted and than
// the terrain allows, 0.53 and more the lower it is below 304.8 m.
double pitchGain(double height) {
    const GeneralFlightState& s = GeneralFlight;
    const double w = s.worldVelocity.z;
    // w above both the wanted speed and the terrain limit means sinking too fast; then 300 m gives
    // 0.53 + 0.1 × 4.8 = 1.01 and 200 m gives 11.01.
    if (!(w > s.requiredVerticalSpeed && w > s.terrainSinkLimit)) return 0.13;
    double gain = 0.53;
    if (height < LOW_HEIGHT) gain += 0.1 * (LOW_HEIGHT - height);
    return gain;
}

// The pitch rate that holds a level turn at the present bank, at most the
// turn rate wanted.
double levelTurnPitchRate() {
    const GeneralFlightState& s = GeneralFlight;
    // Roll 0.5 rad at 200 m/s gives 0.262 × 9.81 / 200 ≈ 0.0128 rad/s before the cap.
    return std::fmin(std::fabs(std::sin(s.roll) * std::tan(s.roll)) * GRAVITY / s.speed, std::fabs(s.trackDemand));
}

double ratio(double numerator, double denominator) { return denominator != 0.0 ? numerator / denominator : 0.0; }

void coordinate() {
    GeneralFlightState& s = GeneralFlight;
    // Yaw follows sideslip fully at zero roll rate and not at all at the maximum roll rate.
    s.yawRateDemand = (1.0 - ratio(s.rollRate, s.maxRollRate)) * s.sideslip;
}

void steeringCore(double gain, double bankLimit) {
    GeneralFlightState& s = GeneralFlight;
    const double w = s.worldVelocity.z;
    const double vErr = w - s.requiredVerticalSpeed;
    const double liftSlope = s.typeRow->liftSlope;
    s.pitchRateDemand =
        levelTurnPitchRate() +
        PitchRateDemand(ratio(gain * std::cos(s.pitch) * s.mass * vErr * std::cos(s.roll),
                              liftSlope * s.dynamicPressureArea));
    // k is 0.2 while w stays more than 3 below the sink limit, then grows 5 % per unit: at the
    // limit it is 1.15 × 0.2 = 0.23; a negative limit scales it by 1 − 0.15 × limit.
    double k = 0.2;
    if (!(w < s.terrainSinkLimit - 3.0)) k = ((w - s.terrainSinkLimit + 3.0) * 0.05 + 1.0) * 0.2;
    if (s.terrainSinkLimit < 0.0) k *= 1.0 - 0.15 * s.terrainSinkLimit;
    s.requiredBank = std::atan2(s.trackDemand * s.speed, GRAVITY + vErr * k);
    // Past bankLimit minPitchRate is zeroed, ahead of ClampControlDemand.
    if (std::fabs(s.requiredBank) > bankLimit) s.minPitchRate = 0.0;
    ClampControlDemand();
    BankToHeading(2.0);
    coordinate();
}

double terrainSinkLimitFor(double angle) { return -GeneralFlight.speed * std::sin(angle); }

}  // namespace

double AIControlLimit(double alphaTarget) {
    const GeneralFlightState& s = GeneralFlight;
    return s.pitchRate + 1.8 * (alphaTarget - s.angleOfAttack) - 0.8 * s.plane->alphaRate;
}

double PitchRateDemand(double x) { return 1.8 * x - 0.8 * GeneralFlight.plane->alphaRate; }

// The first parameter is unused.
void SteerToHeadingAndAltitude(double, double headingGain, double maxTurnRateDeg, double altitudeDistance,
                               double maxPathAngleDeg, double terrainMargin) {
    GeneralFlightState& s = GeneralFlight;
    s.requiredSpeed = std::fmax(s.requiredSpeed, 1.05 * s.stallSpeed);

    s.headingError = WrapAngle(s.requiredHeading - s.track);
    const double maxTurn = maxTurnRateDeg * DEGREES_TO_RADIANS;
    // A 0.5 rad error with gain 1 gives 0.1 rad/s, cut to ±maxTurn (3° gives 0.0524).
    s.trackDemand = WrapAngle(s.headingError) * 0.2 * headingGain;
    ClampDouble(s.trackDemand, -maxTurn, maxTurn);

    s.altitudeError = s.requiredAltitude - s.position.z;
    // At least 500 m: an error of −300 m over 400 m gives atan2(−300, 500) = −0.540, a path angle
    // of 0.540 clamped by maxPath (10° gives 0.1745), then −34.7 at 200 m/s.
    const double distance = std::fmax(altitudeDistance, LEAST_ALTITUDE_DISTANCE);
    const double maxPath = maxPathAngleDeg * DEGREES_TO_RADIANS;
    s.requiredPathAngle = -std::atan2(s.altitudeError, distance);
    ClampDouble(s.requiredPathAngle, -maxPath, maxPath);
    s.requiredVerticalSpeed = -s.speed * std::sin(s.requiredPathAngle);

    double gain = 0.13;
    const double height = heightAboveGround();
    // Terrain is watched only below 914.4 m, with the look-ahead angle floored before it sets the
    // sink limit.
    if (height < TERRAIN_WATCH_HEIGHT) {
        const double angle = std::fmax(TerrainLookAhead(s.plane, terrainMargin), STEER_DIVE_FLOOR);
        s.terrainSinkLimit = terrainSinkLimitFor(angle);
        s.requiredVerticalSpeed = std::fmin(s.requiredVerticalSpeed, s.terrainSinkLimit);
        gain = pitchGain(height);
    }
    // Applied after the terrain cap, so the climb limit wins where the two conflict.
    s.requiredVerticalSpeed = std::fmax(s.requiredVerticalSpeed, s.climbLimit);
    steeringCore(gain, 0.2);
    ControlSpeed();
}

void SteerInBankedTurn(double terrainMargin) {
    GeneralFlightState& s = GeneralFlight;
    s.requiredSpeed = std::fmax(s.requiredSpeed, s.stallSpeed);
    double gain = 0.13;
    const double height = heightAboveGround();
    if (height < TERRAIN_WATCH_HEIGHT) {
        s.terrainSinkLimit = terrainSinkLimitFor(TerrainLookAhead(s.plane, terrainMargin));
        s.requiredVerticalSpeed = std::fmin(s.requiredVerticalSpeed, s.terrainSinkLimit);
        // During take-off the gain stays 0.13; this path has no dive floor and a bank threshold of
        // 0.1.
        if (s.plane->aiMode != AI_TAKING_OFF) gain = pitchGain(height);
    }
    steeringCore(gain, 0.1);
}

void SteerForApproach(double distanceToGo) {
    GeneralFlightState& s = GeneralFlight;
    s.requiredSpeed = std::fmax(s.requiredSpeed, s.stallSpeed);
    // Within 6000 m or at touchdown the terrain does not cap the descent.
    if (distanceToGo > 6000.0 && s.plane->manoeuvre != MANOEUVRE_TOUCHDOWN) {
        s.terrainSinkLimit = terrainSinkLimitFor(TerrainLookAhead(s.plane, -250.0));
        s.requiredVerticalSpeed = std::fmin(s.requiredVerticalSpeed, s.terrainSinkLimit);
    }
    const double vErr = s.worldVelocity.z - s.requiredVerticalSpeed;
    s.pitchRateDemand =
        levelTurnPitchRate() + ratio(0.00075 * std::cos(s.pitch) * s.mass * GRAVITY * vErr * std::cos(s.roll),
                                     s.typeRow->liftSlope * s.speed * s.wingArea);
    s.requiredBank = std::atan2(s.trackDemand * s.speed, GRAVITY + 0.25 * vErr);
    if (std::fabs(s.requiredBank) > 0.1) s.minPitchRate = 0.0;
    ClampControlDemand();
    BankToHeading(3.0);
    coordinate();
}

double HelicopterRotorThrust() {
    GeneralFlightState& s = GeneralFlight;
    const double rho = s.airDensity, area = s.wingArea;
    const double w = s.worldVelocity.z;
    const double k = w > s.requiredVerticalSpeed ? double(1.0f) : double(0.1f);
    const double wanted = s.mass * GRAVITY + 0.5 * rho * w * std::fabs(w) * area * s.zeroLiftDrag +
                          (w - s.requiredVerticalSpeed) * s.mass * k;
    const double power = (s.densityRatio - (1.0 - s.densityRatio) * 0.13245033112582782) * s.dryThrust;
    const double inducedRoot = std::sqrt(2.0 * rho * area);
    const double induced = inducedRoot > 0.0 ? power / (5850.0 * inducedRoot) : 0.0;
    const Vector3& body = s.bodyVelocity;
    const double available = 2.0 * rho * area * induced * induced + 1.2 * 0.5 * rho * area * body.z * std::fabs(body.z) +
                             0.3 * 0.5 * rho * area * (body.x * body.x + body.y * body.y);
    double thrust = wanted;
    s.tiltLimit = 0.0;
    if (available > 0.0) {
        ClampDouble(thrust, -available, available);
        // Tilt room shrinks as thrust nears the limit: 10000 of 20000 gives acos 0.5 = 1.047 rad,
        // full thrust 0; with nothing available the tilt limit stays 0 and thrust is unclamped.
        s.tiltLimit = std::acos(thrust / available);
    }
    return thrust;
}

void SteerHelicopter(double maxTrackDemand) {
    GeneralFlightState& s = GeneralFlight;
    const bool touchdown = s.plane->manoeuvre == MANOEUVRE_TOUCHDOWN;

    // Terrain.
    const double margin = -(3.0 * s.speed + 5.0) * 0.3048;
    double angle = HELICOPTER_DIVE_FLOOR;
    if (heightAboveGround() < LOW_HEIGHT && !touchdown)
        angle = std::fmax(TerrainLookAhead(s.plane, margin), HELICOPTER_DIVE_FLOOR);
    // At touchdown the limit uses a fixed 10 m/s at the floor angle in place of the look-ahead.
    s.terrainSinkLimit = touchdown ? -10.0 * std::sin(angle) : terrainSinkLimitFor(angle);
    // At 20 m/s the climb limit is −4.25, or the sink limit if lower; the clamp below must precede
    // HelicopterRotorThrust, which reads requiredVerticalSpeed.
    s.climbLimit = std::fmin(-(0.2 * s.speed + 0.25), s.terrainSinkLimit);
    if (s.requiredVerticalSpeed < s.climbLimit)
        s.requiredVerticalSpeed = s.climbLimit;
    else if (s.requiredVerticalSpeed > s.terrainSinkLimit)
        s.requiredVerticalSpeed = s.terrainSinkLimit;

    const double thrust = HelicopterRotorThrust();
    const double rho = s.airDensity, area = s.wingArea;
    const Vector3& body = s.bodyVelocity;

    // Pitch: the rotor's horizontal force toward the required speed.
    const double sign = body.x < 0.0 ? -1.0 : 1.0;
    const double horizontal2 = s.worldVelocity.x * s.worldVelocity.x + s.worldVelocity.y * s.worldVelocity.y;
    const double force = 0.5 * rho * horizontal2 * area * s.zeroLiftDrag +
                         double(0.2f) * (s.requiredSpeed - sign * s.speed) * s.mass;
    // Tilt is the angle of horizontal force to thrust, bounded by the limit HelicopterRotorThrust
    // just set; sign lets backward flight compare against negative speed.
    s.requiredPathAngle = -std::atan2(force, thrust);
    ClampDouble(s.requiredPathAngle, -s.tiltLimit, s.tiltLimit);
    s.pitchRateDemand = double(0.3f) * (s.requiredPathAngle - s.pitch);
    ClampControlDemand();

    // Turn.
    ClampDouble(s.trackDemand, -maxTrackDemand, maxTrackDemand);
    s.requiredBank = std::atan2(s.trackDemand * s.speed, GRAVITY);
    // Bank shares the rotor's tilt limit, and yaw simply follows twice the sideslip.
    ClampDouble(s.requiredBank, -s.tiltLimit, s.tiltLimit);
    BankToHeading(1.0);
    s.yawRateDemand = 2.0 * s.sideslip;
}
