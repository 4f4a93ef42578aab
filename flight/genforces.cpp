// The force terms of the general flight model: jet or propeller thrust with
// the fuel burn and the wheels, the wing's lift and drag, the rotor's thrust
// and body drag, and the visual flags they keep (exhaust, afterburner,
// vapour, swept wings). Each fills thrustForce or aeroForce of GeneralFlight.
#include <cmath>

#include "flight/genflight.h"
#include "flight/planetype.h"
#include "sim/wpalien.h"

namespace {

constexpr double GRAVITY = 9.81;
constexpr double HIGH_ALPHA_VAPOUR = 0.6981317;  // rad (40 degrees)

// Sets the given bits of word when on is true and clears them otherwise, leaving the other bits as
// they were.
void setBits(std::uint16_t& word, std::uint16_t bits, bool on) {
    word = static_cast<std::uint16_t>(on ? (word | bits) : (word & ~bits));
}

}  // namespace

// Turns throttle into thrust along body x. Thrust is available only with fuel left, the engine
// flag set and the plane neither dead nor ejected. The result then sets the fuel burn, the
// afterburner bit and the engine sequence. On the ground the wheel forces are added on top, so
// they must run after thrustForce is assigned.
void ComputeEngineThrust() {
    GeneralFlightState& s = GeneralFlight;
    Plane* plane = s.plane;
    const PlaneTypeData& row = *s.typeRow;
    const double dt = s.timeStep;
    double available = (plane->fuel > 0.0f && (plane->flags & PLANE_FLAG_ENGINE_WANTED)) ? s.maxThrust : 0.0;
    if (plane->status & (PLANE_DEAD | PLANE_CREW_EJECTED)) available = 0.0;
    const double thrust = double(plane->throttle) * available;
    plane->thrust = float(thrust);

    // Sequence 70 means no thrust available. Otherwise it is 71 plus ten times the throttle
    // fraction, held at 80: half thrust gives 76, and full thrust gives 81, capped to 80.
    int sequence = 70;
    if (available > 0.0) {
        sequence = truncToInt32(10.0 * thrust / available + 71.0);
        if (sequence > 80) sequence = 80;
    }
    // The shape sequence is restarted only on a change, so a steady throttle does not rerun it
    // every sub-step.
    if (sequence != plane->engineSequence) {
        GenFlightCalls.runSequence(plane->shape, sequence);
        plane->engineSequence = static_cast<std::uint8_t>(sequence);
    }

    // Thrust beyond the dry limit burns at twice the dry rate.
    const double dryLimit = s.dryThrust * s.densityRatio;
    // Example: a dry limit of 50000 N (dry thrust times density ratio) and a thrust of 60000 N
    // burn 50000 + 2 x 10000 = 70000 N worth of fuelConsumption per second.
    double burn;
    if (thrust > dryLimit) {
        plane->status |= PLANE_AFTERBURNER;
        burn = (dryLimit + 2.0 * (thrust - dryLimit)) * row.fuelConsumption * dt;
    } else {
        plane->status &= static_cast<std::uint16_t>(~PLANE_AFTERBURNER);
        burn = row.fuelConsumption * thrust * dt;
    }
    plane->flags &= static_cast<std::uint16_t>(~PLANE_FLAG_TRAIL7_WANTED);
    plane->fuel = float(plane->fuel - burn);
    // Overdrawn fuel is clamped to zero and the engine flag is cleared, so the next call finds no
    // available thrust.
    if (plane->fuel < 0.0f) {
        plane->fuel = 0.0f;
        plane->flags &= static_cast<std::uint16_t>(~PLANE_FLAG_ENGINE_WANTED);  // flame-out
    }
    s.thrustForce = {thrust, 0.0, 0.0};
    if (s.onGround) ComputeWheelForces();
}

// Adds the ground forces to thrustForce. Ground speed is split along and across the heading held
// at frame start. The across part is stopped in one sub-step, within plus or minus one g of
// weight. Braking pulls the along part toward requiredSpeed.
void ComputeWheelForces() {
    GeneralFlightState& s = GeneralFlight;
    const PlaneTypeData& row = *s.typeRow;
    const double dt = s.timeStep;
    const double m = s.mass;
    const double drift = WrapAngle(s.track - s.headingAtFrameStart);
    const double along = s.groundSpeed * std::cos(drift);
    const double across = s.groundSpeed * std::sin(drift);

    double side = -m * across / dt;
    ClampDouble(side, -m * GRAVITY, m * GRAVITY);
    s.thrustForce.y += side;

    // The wheels only brake toward the required ground speed; they never push.
    double error = along - s.requiredSpeed;
    // Moving forward, only an excess over the target counts; rolling backward, only a shortfall
    // counts, so the brake force opposes the roll.
    if (along > 0.0)
        error = error > 0.0 ? error : 0.0;
    else
        error = error < 0.0 ? error : 0.0;
    if (row.maxBrakeForce < MIN_BRAKE_FORCE) row.maxBrakeForce = MIN_BRAKE_FORCE;
    const double limit = row.maxBrakeForce;
    // Half the excess goes in one sub-step. Along 30, required 20, mass 10000 kg and dt 0.05 s
    // give -0.5 x 10 x 10000 / 0.05 = -1,000,000 N, which is then held to the brake limit.
    double brake = -0.5 * error * m / dt;
    ClampDouble(brake, -limit, limit);
    s.thrustForce.x += brake;
}

// Builds the body-axis aero force from angle of attack and liftControl, then updates the
// swing-wing state and both vapour effects. Below 20 m/s on the ground the force is zero and cl
// stays 0 for the vapour test.
void ComputeWingForces() {
    GeneralFlightState& s = GeneralFlight;
    Plane* plane = s.plane;
    const PlaneTypeData& row = *s.typeRow;
    const double alpha = s.angleOfAttack;
    double cl = 0.0;
    if (s.onGround && s.speed < 20.0) {
        s.aeroForce = {0.0, 0.0, 0.0};
    } else {
        const double k = s.inducedDragFactor, cd0 = s.zeroLiftDrag;
        cl = row.liftSlope * alpha + row.liftPerControl * s.liftControl;
        double cd;
        // Past 1.05 times the maximum lift coefficient the wing counts as stalled: lift falls with
        // cos(alpha) and drag gains 0.75 sin(alpha). The negative side tests against the type
        // row's maxLift instead.
        if (cl > 1.05 * s.maxLiftCoefficient) {
            cl = std::cos(alpha) * s.maxLiftCoefficient;
            cd = k * cl * cl + cd0 + 0.75 * std::sin(alpha);
        } else if (cl < -1.05 * row.maxLift) {
            cl = -row.maxLift * std::cos(alpha);
            cd = k * cl * cl + cd0 - 0.75 * std::sin(alpha);
        } else {
            cd = k * cl * cl + cd0;
        }
        const int chute = (plane->status & PLANE_CHUTE_OUT) ? 1 : 0;
        const int brake = (plane->status & PLANE_SPEED_BRAKE) ? 1 : 0;
        // A drag chute adds 0.2 to the drag coefficient and a speed brake adds 0.1.
        cd += 0.1 * (2 * chute + brake);
        if (plane->status & PLANE_CREW_EJECTED) {
            // One sub-step of drag removes at most half the speed.
            const double x = std::fabs(s.airDensity * s.speed * s.wingArea * s.timeStep);
            // With cd = m / (rho V S dt), the drag is 0.5 V m / dt, so one sub-step's deceleration
            // times dt comes to exactly V / 2.
            if (x > 0.0 && cd > s.mass / x) cd = s.mass / x;
        }
        const double lift = s.dynamicPressureArea * cl, drag = s.dynamicPressureArea * cd;
        const double sa = std::sin(alpha), ca = std::cos(alpha);
        // Lift acts normal to the airflow and drag against it, in the x-z body plane turned by
        // alpha. Since z points down, positive lift gives negative z.
        s.aeroForce = {lift * sa - drag * ca, 0.0, -lift * ca - drag * sa};
    }
    if (row.swingWing) {
        // Hysteresis: wings sweep above Mach 0.9 and spread below 0.8. Between the two they keep
        // their state, so they do not flicker around one threshold.
        if ((plane->status & PLANE_WINGS_SWEPT) && s.mach < 0.8)
            plane->status &= static_cast<std::uint16_t>(~PLANE_WINGS_SWEPT);
        else if (!(plane->status & PLANE_WINGS_SWEPT) && s.mach > 0.9)
            plane->status |= PLANE_WINGS_SWEPT;
    }
    // High-alpha vapour shows only when airborne, alive and above 40 degrees angle of attack.
    setBits(plane->flightSlot, PLANE_SLOT_HIGH_ALPHA_VAPOUR,
            !s.onGround && alpha > HIGH_ALPHA_VAPOUR && !(plane->status & PLANE_DEAD));
    UpdateWingtipVapour(cl);
}

// Sets each wingtip's vapour flag when the estimated air temperature there falls below 185 K. Dead
// or grounded planes clear both flags.
void UpdateWingtipVapour(double liftCoefficient) {
    GeneralFlightState& s = GeneralFlight;
    Plane* plane = s.plane;
    if ((plane->status & PLANE_DEAD) || s.onGround) {
        plane->flags &= static_cast<std::uint16_t>(~(PLANE_FLAG_VAPOUR_LEFT | PLANE_FLAG_VAPOUR_RIGHT));
        return;
    }
    // The roll rate changes each tip's lift over a 5 m half-span.
    const double tipAlpha = std::atan(0.5 * s.rollRate * 5.0 / s.speed);
    const double tipLift = tipAlpha * s.typeRow->liftSlope;
    const bool allowed = !(plane->status & (PLANE_WINGS_SWEPT | PLANE_CREW_EJECTED));
    const double dynamic = 0.5 * s.speed * s.speed / 287.0;
    // Roll rate adds tip lift on the left and subtracts it on the right. Example: 250 m/s gives
    // 0.5 x 62500 / 287 ≈ 108.9, so at 288 K a coefficient of 1 leaves about 179, below 185, and
    // vapour shows.
    const bool left = allowed && s.temperature - dynamic * std::fabs(liftCoefficient + tipLift) < 185.0;
    const bool right = allowed && s.temperature - dynamic * std::fabs(liftCoefficient - tipLift) < 185.0;
    setBits(plane->flags, PLANE_FLAG_VAPOUR_LEFT, left);
    setBits(plane->flags, PLANE_FLAG_VAPOUR_RIGHT, right);
}

// Rotor lift acts straight up the body z axis, from throttle and an engine power that falls with
// density ratio. Here plane->thrust holds the throttle, not newtons, and the fuel is clamped at
// zero without clearing the engine flag.
void ComputeRotorThrust() {
    GeneralFlightState& s = GeneralFlight;
    Plane* plane = s.plane;
    const double rho = s.airDensity, area = s.wingArea, sigma = s.densityRatio;
    const double throttle = plane->throttle;
    double power = 0.0;
    if (plane->fuel > 0.0f && !(plane->status & PLANE_CREW_EJECTED))
        power = (sigma - (1.0 - sigma) * 0.1324503) * s.dryThrust;
    const double root = std::sqrt(2.0 * rho * area);
    const double x = root > 0.0 ? throttle * power / (5850.0 * root) : 0.0;
    const double u = s.bodyVelocity.x, v = s.bodyVelocity.y, w = s.bodyVelocity.z;
    // Momentum thrust, vertical-speed damping and translational lift.
    const double thrust = 2.0 * rho * area * x * x + 1.2 * 0.5 * rho * area * w * std::fabs(w) +
                          0.3 * 0.5 * rho * area * (u * u + v * v) * throttle;
    plane->thrust = float(throttle);
    double fuel = plane->fuel - power * throttle * s.typeRow->fuelConsumption * s.timeStep;
    plane->fuel = float(fuel > 0.0 ? fuel : 0.0);
    s.thrustForce = {0.0, 0.0, -thrust};
}

// Body drag is the zero-lift drag coefficient times qS. It is spread over x and z by the angle of
// attack and onto y by the sideslip, always against the motion.
void ComputeRotorBodyDrag() {
    GeneralFlightState& s = GeneralFlight;
    const double drag = s.zeroLiftDrag * s.dynamicPressureArea;
    s.aeroForce = {-drag * std::cos(s.angleOfAttack), -drag * std::sin(s.sideslip), -drag * std::sin(s.angleOfAttack)};
}
