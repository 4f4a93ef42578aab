/*
 * Each law works on the plane loaded in GeneralFlight and writes its demand back into that state.
 * ControlSpeed and ControlAirspeed both accumulate into the same plane->throttleIntegral. Both of
 * those laws and ControlSpeedByThrust overwrite throttleDemand. workSpeedBrake sets and clears
 * PLANE_SPEED_BRAKE on plane->status.
 */
#include "flight/ailaws.h"

#include <cmath>

#include "core/vecmath.h"
#include "flight/genflight.h"
#include "flight/planetype.h"
#include "sim/wpalien.h"

float SpeedIntegralGain = 0.001f;
float SpeedProportionalGain = 0.025f;
double ThrustSpeedErrorGain = 0.1;
double ThrustAccelerationGain = -0.1;
float ClimbProportionalGain = 0.15f;
float ClimbIntegralGain = 0.015f;

namespace {

constexpr double GRAVITY = 9.81;
constexpr double PI = 3.1415926536;

// Speed brake with hysteresis: in once the speed error is above -10 m/s, out
// once it is below -25 m/s.
void workSpeedBrake(Plane* plane, double error) {
    if (plane->status & PLANE_SPEED_BRAKE) {
        if (error > -10.0) plane->status &= ~PLANE_SPEED_BRAKE;
    } else if (error < -25.0) {
        plane->status |= PLANE_SPEED_BRAKE;
    }
}

}  // namespace

void ControlSpeed() {
    GeneralFlightState& s = GeneralFlight;
    Plane* plane = s.plane;
    double error, gain;
    // On the ground the gain is 0 and the integral is reset, so the law is proportional only. For
    // example, 20 m/s too slow gives a demand of 0.025 × 20 = 0.5.
    if (s.onGround) {
        error = s.requiredSpeed - s.groundSpeed;
        gain = 0.0;
        plane->throttleIntegral = 0.0f;
    } else {
        error = s.requiredSpeed - s.speed;
        gain = SpeedIntegralGain;
    }
    double integral = error * s.timeStep * gain;
    double demand = plane->throttleIntegral + integral + SpeedProportionalGain * error;
    ClampDouble(demand, 0.0, 1.0);
    // The integral grows only while the demand is unsaturated, which stops it winding up against
    // the 0 or 1 limit.
    if (demand > 0.0 && demand < 1.0)
        plane->throttleIntegral = float(plane->throttleIntegral + integral);
    else if (s.onGround)
        // A plane leaving the ground at full throttle starts its airborne
        // integral there; in the air a saturated law does not wind up.
        plane->throttleIntegral = float(demand);
    s.throttleDemand = demand;
    workSpeedBrake(plane, error);
    // The chute comes out only above 75 m/s and more than 50 m/s faster than required.
    if (s.onGround && (plane->status & PLANE_DRAG_CHUTE)) {
        if (s.speed > 75.0 && error < -50.0) plane->status |= PLANE_CHUTE_OUT;
        // Released: the chute is gone until the plane is rearmed.
        if (s.speed < 20.0 && (plane->status & PLANE_CHUTE_OUT))
            plane->status &= ~(PLANE_CHUTE_OUT | PLANE_DRAG_CHUTE);
    }
}

void ControlSpeedByThrust(double requiredSpeed, bool allowSpeedBrake) {
    GeneralFlightState& s = GeneralFlight;
    Plane* plane = s.plane;
    const PlaneTypeData& row = *s.typeRow;
    double lift = row.liftSlope * s.angleOfAttack + row.liftPerControl * s.liftControl;
    double drag = s.dynamicPressureArea * (row.inducedDragFactor * lift * lift + row.zeroLiftDrag);
    // The thrust needed is the weight's component along the pitch plus the drag turned onto the
    // thrust axis, with drag from the type row's lift slope and the quadratic polar.
    double required = s.mass * GRAVITY * std::sin(s.pitch) + drag / std::cos(s.angleOfAttack);
    // Without thrust available the base saturates at 1 (0 / 0 gives 0).
    double base = required / s.maxThrust;
    ClampDouble(base, 0.0, 1.0);
    double thrustToWeight = GetAvailableThrust(plane, 1.0, 0.0) / (s.mass * GRAVITY);
    double error = requiredSpeed - s.speed;
    // Dividing the correction by the full-throttle thrust-to-weight ratio turns an acceleration
    // into a throttle fraction. For example, 10 m/s slow at zero acceleration with a ratio of 0.5
    // adds 1 / 0.5 = 2, which saturates at 1.
    double demand =
        base + (ThrustSpeedErrorGain * error + ThrustAccelerationGain * plane->acceleration) / thrustToWeight;
    ClampDouble(demand, 0.0, 1.0);
    s.throttleDemand = demand;
    if (allowSpeedBrake)
        workSpeedBrake(plane, error);
    else
        plane->status &= ~PLANE_SPEED_BRAKE;
}

void ControlAirspeed() {
    GeneralFlightState& s = GeneralFlight;
    Plane* plane = s.plane;
    double error = s.worldVelocity.z - s.requiredVerticalSpeed;
    double integral = error * s.timeStep * ClimbIntegralGain;
    double demand = plane->throttleIntegral + ClimbProportionalGain * error + integral;
    ClampDouble(demand, 0.0, 1.0);
    // As in ControlSpeed, the integral accumulates only while the demand is unsaturated.
    if (demand > 0.0 && demand < 1.0) plane->throttleIntegral = float(plane->throttleIntegral + integral);
    s.throttleDemand = demand;
}

void BankToHeading(double gain) {
    GeneralFlightState& s = GeneralFlight;
    s.bankError = WrapAngle(s.requiredBank - s.roll);
    // An error of PI at gain 1 asks for the full roll rate. For example, a 0.5 rad error at gain 2
    // asks for 0.5 / PI × 2 ≈ 0.32 of maxRollRate.
    double demand = s.bankError / PI * gain * s.maxRollRate;
    ClampDouble(demand, -s.maxRollRate, s.maxRollRate);
    s.rollRateDemand = demand;
}

void SetHeadingCorrection() {
    GeneralFlightState& s = GeneralFlight;
    // The error is taken from the heading at the start of the frame, not the present one. A 0.4
    // rad error asks for 0.2 rad/s.
    s.yawRateDemand = 0.5 * WrapAngle(s.requiredHeading - s.headingAtFrameStart);
}

void ClampControlDemand() {
    GeneralFlightState& s = GeneralFlight;
    ClampDouble(s.pitchRateDemand, s.minPitchRate, s.maxPitchRate);
}
