/*
 * Flies a computer-flown plane whose crew has gone by writing control demands into the shared
 * GeneralFlight state for the plane loaded there. FlyCrippledPlane damps the plane's present rates
 * until its manoeuvre is MANOEUVRE_CRIPPLED, then flies the plane's stored crippled alpha, roll
 * rate and throttle. FlyCrippledHelicopter autorotates above the flare height and flares below it.
 * It derives a tilt limit and a path angle from the force available and the thrust needed, and
 * hands the bank to BankToHeading.
 */
#include "ai/crippled.h"

#include <cmath>

#include "ai/steering.h"
#include "core/vecmath.h"
#include "flight/ailaws.h"
#include "flight/genflight.h"
#include "sim/wpalien.h"

namespace {

constexpr double GRAVITY = 9.81;
constexpr double FLARE_HEIGHT = 76.2;        // m above the ground
constexpr double AUTOROTATION_YAW = 0.17453292;  // rad/s: the spin of a falling helicopter
constexpr double AUTOROTATION_SPEED = 41.2;  // m/s
// The laws' gains are single-precision values.
constexpr float SPEED_GAIN = 0.1f;
constexpr float FLARE_GAIN_FACTOR = 3.0f;
constexpr float PITCH_GAIN = 0.3f;
constexpr float BANK_SIGN = -1.0f;

}  // namespace

void FlyCrippledPlane() {
    GeneralFlightState& s = GeneralFlight;
    Plane* plane = s.plane;
    if (plane->manoeuvre != MANOEUVRE_CRIPPLED) {
        const double p = s.rollRate;
        // Small roll rates barely decay and large ones lose a fifth per call: a rate of 2 becomes
        // 1.6, while 0.5 becomes 0.495.
        s.rollRateDemand = std::fabs(p) <= 1.0 ? p * 0.99 : p * 0.8;
        // The pitch rate keeps 95% and is nudged against the angle of attack, so the nose settles
        // back toward zero alpha.
        s.pitchRateDemand = s.pitchRate * 0.95 - s.angleOfAttack * 0.05;
        s.yawRateDemand = s.sideslip * 0.1;
        s.requiredSpeed = s.speed;
        // The manoeuvre is cleared, so this damping branch runs again on each call until the
        // crippled manoeuvre is set.
        plane->manoeuvre = 0;
        return;
    }
    const double alpha = plane->crippledAlpha;
    // The pitch demand adds a tenth of the maximum pitch rate to AIControlLimit of the crippled
    // alpha, then is held within plus or minus the maximum pitch rate.
    s.pitchRateDemand = AIControlLimit(alpha) + 0.1 * s.maxPitchRate;
    ClampDouble(s.pitchRateDemand, -s.maxPitchRate, s.maxPitchRate);
    // The roll demand shrinks with alpha: the full crippled roll rate at alpha 0, and half of it
    // at 60 degrees.
    s.rollRateDemand = std::cos(alpha) * plane->crippledRollRate;
    ClampDouble(s.rollRateDemand, -s.maxRollRate, s.maxRollRate);
    s.yawRateDemand = s.sideslip;
    s.throttleDemand = plane->crippledThrottle;
    s.flapDemand = 0.0;
}

void FlyCrippledHelicopter() {
    GeneralFlightState& s = GeneralFlight;
    double k = SPEED_GAIN;
    // The height above the ground is taken as groundLevel minus position.z. Above the flare height
    // the helicopter autorotates with no throttle.
    if (s.groundLevel - s.position.z > FLARE_HEIGHT) {
        s.yawRateDemand = AUTOROTATION_YAW;
        s.requiredSpeed = AUTOROTATION_SPEED;
        s.throttleDemand = 0.0;
    } else {
        // Flaring gives full throttle, aims for a quarter of the present speed, and triples the
        // speed gain from 0.1 to 0.3.
        s.requiredSpeed = 0.25 * s.speed;
        s.yawRateDemand = 0.0;
        s.throttleDemand = 1.0;
        k = SPEED_GAIN * FLARE_GAIN_FACTOR;
    }
    const double rho = s.airDensity, area = s.wingArea;
    const Vector3& body = s.bodyVelocity;
    // The force available combines the signed vertical body airflow, with coefficient 1.2, and the
    // horizontal body airflow, with coefficient 0.3.
    const double available =
        1.2 * 0.5 * rho * area * body.z * std::fabs(body.z) + 0.3 * 0.5 * rho * area * (body.x * body.x + body.y * body.y);
    const double W = s.worldVelocity.z;
    // The thrust needed is the weight plus the drag of the vertical world velocity.
    double thrust = s.mass * GRAVITY + 0.5 * rho * W * std::fabs(W) * area * s.zeroLiftDrag;
    double tilt = 0.0;
    // The tilt is derived only when some force is available. The clamp keeps the acos argument in
    // [-1, 1]: a thrust of half the available force gives 60 degrees, and a thrust above it gives
    // 0.
    if (available > 0.0) {
        ClampDouble(thrust, -available, available);
        tilt = std::acos(thrust / available);
    }
    s.tiltLimit = tilt;

    // A negative body x speed is treated as backward, so the speed error is measured against the
    // signed speed.
    const double sign = body.x < 0.0 ? -1.0 : 1.0;
    const double horizontal2 = s.worldVelocity.x * s.worldVelocity.x + s.worldVelocity.y * s.worldVelocity.y;
    const double force = 0.5 * rho * horizontal2 * area * s.zeroLiftDrag + k * (s.requiredSpeed - sign * s.speed) * s.mass;
    // The path angle leans the thrust against the horizontal drag plus the speed correction.
    s.requiredPathAngle = -std::atan2(force, thrust);
    s.pitchRateDemand = double(PITCH_GAIN) * (s.requiredPathAngle - s.pitch);
    ClampControlDemand();

    // The bank opposes sideways body velocity and cannot exceed the tilt limit.
    s.requiredBank = std::atan2(double(BANK_SIGN) * body.y * s.mass * std::cos(s.pitch), thrust);
    ClampDouble(s.requiredBank, -tilt, tilt);
    BankToHeading(1.0);
    s.plane->manoeuvre = 0;
}
