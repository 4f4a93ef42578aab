/*
 * Holds the player flight model's control laws, its autopilot and autothrottle, its surface
 * actuators and the aerodynamic force build-up. SelectControlLaws picks one of three law sets from
 * the ground state, speed and reversion flag; the laws turn stick and pedal inputs into surface
 * deflections, then the flap, leading-edge and speed-brake schedules lag their surfaces toward
 * targets. RunAutopilot and RunAutoThrottle, when the autopilot bit is set, overwrite the stick,
 * pedal, brake and throttle inputs the laws read. ApplyAerodynamicForces turns the surfaces and
 * the derivatives into a body-axis force and moment. Every function works on the shared
 * FlightModel workspace and on the fixed parameter table below.
 */
#include "flight/fmlaws.h"

#include <cmath>

#include "core/vecmath.h"
#include "flight/aeroest.h"
#include "flight/fmodel.h"
#include "sim/gamestate.h"

// The only parameter table these laws read: travel limits the surface commands are clamped to, law
// gains, autopilot and autothrottle gains, and the drag areas.
const ControlLawParameters Q71ControlLaws = {
    0.0,                  // secondRollRate
    0.26179938,           // sideslipAuthority
    1.3089969,            // alphaCommand
    0.34906584,           // aileronTravel
    0.5235987599999999,   // stabilatorTravel
    0.17453292,           // differentialStabilatorTravel
    0.5235987599999999,   // rudderTravel
    0.61086522,           // fullFlap
    0.34906584,           // flaperonDifferentialLimit
    0.052359876,          // leadingEdgeCruise
    0.5235987599999999,   // leadingEdgeFull
    0.17453292,           // differentialLeadingEdgeTravel
    0.5235987599999999,   // fullSpeedBrake
    15.0,                 // yawDampingGain
    0.001,                // yawRateGain
    0.0023,               // pitchGain
    0.001,                // alphaGain
    0.00065,              // alphaRateGain
    0.00105,              // rollGain
    0.34906584,           // thrustVectorTravel
    0.65,                 // autopilotRollGain
    0.3,                  // autopilotPitchGain
    0.022,                // throttleProportional
    0.0004,               // throttleIntegral
    0.0,                  // throttleAcceleration
    0.0,                  // throttleAccelerationBias
    5.09,                 // speedBrakeArea
    0.0,                  // secondDragArea
    0.02,                 // undercarriageDrag
};

// The autopilot's commanded turn rate, written on each call of the track-and-climb law.
double AutopilotTurnRate = 0.0;
// The pitch rate the pitch-rate law last commanded; FlapSchedule and autopilot mode 4 read it, so
// when that law does not run they see an earlier step's value.
double PitchRateCommand = 0.0;

namespace {

// Every function here reads and writes the one global flight-model workspace through this alias.
FlightModelWorkspace& w = FlightModel;
const ControlLawParameters& P = Q71ControlLaws;

constexpr double GRAVITY = 9.81;
constexpr double PI = 3.141592653589793;
constexpr double HALF_PI = 1.57079628;
constexpr double TEN_DEGREES = 0.17453292;
// On the ground below this speed the direct laws replace the stability-augmented ones.
constexpr double GROUND_LAW_SPEED = 20.0;         // m/s
// The autothrottle raises any airborne selected speed below this floor to it.
constexpr double MINIMUM_SELECTED_SPEED = 51.5;   // m/s
// The horizontal run over which the height error is turned into a climb angle.
constexpr double AUTOPILOT_CLIMB_RUN = 2500.0;    // m
constexpr double MAX_TURN_RATE = 0.08726646;      // rad/s
constexpr double GLIDE_SLOPE_SINE = 0.05233595624;  // sin 3 degrees

// Both overloads clamp a copy and return it, since ClampDouble works in place.
double clamp(double value, double limit) {
    ClampDouble(value, -limit, limit);
    return value;
}

double clamp(double value, double low, double high) {
    ClampDouble(value, low, high);
    return value;
}

double wrapPi(double angle) {
    WrapDouble(angle, -PI, PI);
    return angle;
}

bool onGround() { return (w.fm.statusFlags & FM_STATUS_ON_GROUND) != 0; }

// q dt of the step's inversion; never 0 (the laws divide by it).
double pressureStep() {
    double qdt = w.fm.dynamicPressure * w.dt;
    return qdt > 1e-9 ? qdt : 1e-9;
}

// A near-zero divisor gives 0, so a surface with no power gets a neutral command rather than an
// infinite one.
double safeDivide(double value, double by) {
    if (std::fabs(by) < 1e-12) return 0.0;
    return value / by;
}

// The damping, stability and trim terms of the pitching moment coefficient
// the pitch laws work against.
double pitchBase() {
    const AeroDerivatives& d = w.derivatives;
    const FlightModelState& fm = w.fm;
    return d.pitchDamping * fm.bodyRates.y * w.referenceChord / (2.0 * fm.trueAirspeed) +
           d.pitchStability * fm.angleOfAttack + d.zeroAlphaPitch + w.thrustMomentCoefficient;
}

// The rolling moment coefficient damping, dihedral and rudder already give.
double rollBase() {
    const AeroDerivatives& d = w.derivatives;
    const FlightModelState& fm = w.fm;
    return fm.bodyRates.x * d.rollDamping * w.referenceSpan / (2.0 * fm.trueAirspeed) + d.dihedralEffect * fm.sideslip +
           d.rudderRollPower * fm.rudder;
}

void setVectorPitch(double angle) {
    for (EngineRecord& e : w.fm.engines) e.vectorPitch = angle;
}

// A first-order lag closing the fraction dt of the gap each step: dt 0.02 and a gap of 0.6 move
// the value by 0.012.
double lag(double value, double target) { return value + (target - value) * w.dt; }

// The track-and-climb law of the autopilot modes that steer and hold a
// height: target track tt, target down coordinate zt.
void trackAndClimb(int mode, double tt, double zt) {
    FlightModelState& fm = w.fm;
    const double V = fm.trueAirspeed;
    const double e = wrapPi(tt - fm.track);
    // Mode 6 never turns; others turn at 0.2 times the track error, capped: an error of 0.3 rad
    // asks 0.06 rad/s.
    double turn = mode == 6 ? 0.0 : clamp(0.2 * e, MAX_TURN_RATE);
    AutopilotTurnRate = turn;
    // z is a down coordinate, so a target 250 m above gives zt - z = -250 and a climb of atan(0.1)
    // ≈ 0.0997 rad.
    double climb = -std::atan2(zt - fm.position.z, AUTOPILOT_CLIMB_RUN);
    if (mode == 6)
        climb = clamp(climb, TEN_DEGREES);
    else
        climb = clamp(climb, std::fmax(fm.minimumClimbAngle, -TEN_DEGREES), std::fmax(fm.minimumClimbAngle, TEN_DEGREES));
    // Mode 7 adds a fixed 3-degree descent to the wanted down speed; d is how much faster than
    // wanted the plane descends.
    const double wanted = mode == 7 ? V * (GLIDE_SLOPE_SINE - std::sin(climb)) : -V * std::sin(climb);
    const double d = fm.earthVelocity.z - wanted;
    double qc;
    // Near 90 degrees of bank the tangent blows up, so the turn rate itself stands in for the
    // pitch rate the bank needs.
    if (std::fabs(std::fabs(fm.roll) - HALF_PI) <= 0.017453292)
        qc = turn;
    else
        qc = std::fmin(std::fabs(std::sin(fm.roll) * std::tan(fm.roll)) * GRAVITY / V, std::fabs(turn));
    const double k1 = mode == 6 ? 0.001 : 0.002;
    // Adds a pitch rate proportional to the excess descent, scaled by weight over the lift slope
    // force so the gain is per unit of load.
    qc += k1 * std::cos(fm.pitch) * w.mass * GRAVITY /
          (V * w.referenceArea * w.derivatives.totalLiftSlope) * d * std::cos(fm.roll);
    // The bank's vertical term is held at half a g or more: a wanted
    // descent faster than 2 g's worth of d would otherwise turn the
    // denominator negative and command a bank of 180 degrees (inverted
    // flight to descend).
    const double bank = std::atan2(V * turn, std::fmax(GRAVITY + 0.5 * d, 0.5 * GRAVITY));
    // Outside mode 7, a plane banked beyond 0.1 rad is not pitched down to correct height.
    if (mode != 7 && std::fabs(bank) > 0.1 && qc < 0.0) qc = 0.0;
    // The roll stick follows the error to the coordinated-turn bank and is held within ±0.2.
    double roll = P.autopilotRollGain * wrapPi(bank - fm.roll);
    if (mode == 5) roll += 1.0 * fm.bodyRates.y;
    fm.rollStick = clamp(roll, 0.2);
    double pitch;
    // With pitch damping the stick is a fraction of the full-aft pitch rate, which the pitch-rate
    // law turns back into that rate.
    if ((w.params.options[1] & FM_OPT1_PITCH_DAMPING) && w.fullAftPitchRate > 0.0)
        pitch = (mode == 7 ? 2.0 * qc : qc) / w.fullAftPitchRate;
    else
        pitch = P.autopilotPitchGain * (qc - fm.bodyRates.y);
    fm.pitchStick = clamp(pitch, 1.0);
    fm.rudderPedals = 0.0;
}

// The ground steering of modes 6 and 7 toward the commanded track.
void steerOnGround() {
    FlightModelState& fm = w.fm;
    const double e = wrapPi(fm.commandedTrack - fm.track);
    // Pedals from the track error less the yaw rate, negated for the pedal sign convention, and
    // within ±1.
    fm.rudderPedals = -clamp(1.0 * e - 1.0 * fm.bodyRates.z, 1.0);
}

}  // namespace

void YawLaw() {
    FlightModelState& fm = w.fm;
    const AeroDerivatives& d = w.derivatives;
    double g = P.sideslipAuthority;
    // Pedal sideslip authority is full up to Mach 0.5 and falls linearly to none at Mach 1: at
    // Mach 0.75 it is halved.
    if (fm.mach >= 1.0)
        g = 0.0;
    else if (fm.mach > 0.5)
        g *= 1.0 - 2.0 * (fm.mach - 0.5);
    // The rudder balances pedal-commanded sideslip against the yaw stability and damps the yaw
    // rate, divided by the rudder's power.
    double rudder = safeDivide(fm.rudderPedals * g * -d.yawStability - fm.bodyRates.z * P.yawDampingGain / fm.trueAirspeed,
                               d.rudderYawPower);
    fm.rudder = clamp(rudder, P.rudderTravel);
}

void AllocateRoll(double needed) {
    FlightModelState& fm = w.fm;
    const AeroDerivatives& d = w.derivatives;
    double rest = needed;
    // Flaperons take the first share, limited by the flap travel left: fullFlap 0.611 with flaps
    // at 0.4 leaves 0.211; flaps past full leave none.
    double flaperonLimit = std::fmin(P.fullFlap - fm.flaps, P.flaperonDifferentialLimit);
    if (flaperonLimit < 0.0) flaperonLimit = 0.0;
    fm.flaperonDifferential = clamp(safeDivide(rest, d.flaperonRollPower), flaperonLimit);
    // Each stage takes what its travel allows and passes the remainder on: flaperons, then
    // ailerons, then stabilator differential, then leading-edge differential.
    rest -= fm.flaperonDifferential * d.flaperonRollPower;
    fm.aileron = clamp(safeDivide(rest, d.aileronRollPower), P.aileronTravel);
    rest -= fm.aileron * d.aileronRollPower;
    fm.stabilatorDifferential = clamp(safeDivide(rest, d.stabilatorRollPower), P.differentialStabilatorTravel);
    rest -= fm.stabilatorDifferential * d.stabilatorRollPower;
    fm.leadingEdgeDifferential = clamp(safeDivide(rest, d.stabilatorRollPower), P.differentialLeadingEdgeTravel);
}

void RollRateLaw() {
    FlightModelState& fm = w.fm;
    const double pc = fm.rollStick * w.params.rollRateGain;
    // The rolling coefficient that brings the roll rate to the command within the step, less what
    // damping, dihedral and rudder already give.
    const double needed = (pc - fm.bodyRates.x) * P.rollGain * w.inertia.x / pressureStep() - rollBase();
    AllocateRoll(needed);
}

void VelocityVectorRollLaw() {
    FlightModelState& fm = w.fm;
    const AeroDerivatives& d = w.derivatives;
    const double p5 = w.params.rollRateGain, p6 = P.secondRollRate;
    const double alpha = std::fabs(fm.angleOfAttack);
    // The rate gain starts at rollRateGain for zero alpha and moves linearly with alpha toward
    // secondRollRate.
    const double k = alpha < HALF_PI ? p5 + (p6 - p5) * alpha * 0.6366197913328392
                                     : p6 + (p5 - p6) * alpha * 0.6366197913328392;
    const double b = fm.rollStick * k;
    const double V = fm.trueAirspeed;
    // Rolling about the velocity vector asks a yaw rate of b sin alpha and a body roll rate of b
    // cos alpha; the rudder supplies the yaw share.
    const double n = (b * std::sin(fm.angleOfAttack) - fm.bodyRates.z) * P.yawRateGain * w.inertia.z / pressureStep() -
                     (fm.bodyRates.z * d.yawDamping * w.referenceSpan / (2.0 * V) + fm.sideslip * d.yawStability);
    fm.rudder = clamp(safeDivide(n, d.rudderYawPower), P.rudderTravel);
    const double needed =
        (b * std::cos(fm.angleOfAttack) - fm.bodyRates.x) * P.rollGain * w.inertia.x / pressureStep() - rollBase();
    AllocateRoll(needed);
}

void GroundRudderLaw() { w.fm.rudder = w.fm.rudderPedals * P.rudderTravel; }

void DirectRollLaw() {
    FlightModelState& fm = w.fm;
    // The aileron follows the stick directly with the opposite sign; every differential surface is
    // centred.
    fm.aileron = -fm.rollStick * P.aileronTravel;
    fm.flaperonDifferential = 0.0;
    fm.stabilatorDifferential = 0.0;
    fm.leadingEdgeDifferential = 0.0;
}

void DirectPitchLaw() {
    FlightModelState& fm = w.fm;
    const AeroDerivatives& d = w.derivatives;
    // The default trim is a tenth of the trim input; airborne with pitch damping it is replaced by
    // a computed balance.
    double trim = 0.1 * fm.pitchTrim;
    if (!onGround() && (w.params.options[1] & FM_OPT1_PITCH_DAMPING)) {
        double engines = 0.0;
        for (int i = 0; i < w.params.engineCount; ++i) engines += fm.engines[i].thrust;
        // a is the angle of attack that holds the weight: the lift slope force plus the engines'
        // thrust.
        const double a = safeDivide(w.mass * GRAVITY, fm.dynamicPressure * w.referenceArea * d.totalLiftSlope + engines);
        const double h = safeDivide(w.tailArea * (w.centreOfGravity.x - w.tailGeometry.aeroCentreX),
                                    w.referenceArea * w.referenceChord);
        const double lw = w.wingGeometry.aeroCentreX - w.centreOfGravity.x;
        // The stabilator angle at which the wing's moment about the centre of gravity and the
        // tail's, with downwash, cancel; held within ±0.1.
        trim = safeDivide(lw * d.wingLiftSlope * a / w.referenceChord -
                              h * d.tailLiftSlope * a * (1.0 - w.params.downwashGradient),
                          h * d.stabilatorLiftPower);
        trim = clamp(trim, 0.1);
    }
    fm.stabilator = -fm.pitchStick * P.stabilatorTravel + trim;
    setVectorPitch(0.0);
}

void PitchRateLaw() {
    FlightModelState& fm = w.fm;
    double qc = w.fullAftPitchRate * fm.pitchStick;
    // Forward stick's command is never below fullForwardPitchRate.
    if (qc < w.fullForwardPitchRate) qc = w.fullForwardPitchRate;
    PitchRateCommand = qc;
    const double needed = (qc - fm.bodyRates.y) * P.pitchGain * w.inertia.y / pressureStep() - pitchBase();
    fm.stabilator = clamp(safeDivide(needed, w.derivatives.stabilatorPitchPower), P.stabilatorTravel);
    setVectorPitch(0.0);
}

void AlphaCommandPitchLaw() {
    FlightModelState& fm = w.fm;
    const AeroDerivatives& d = w.derivatives;
    const double reference = fm.dynamicPressure * w.referenceArea * w.referenceChord;
    double bv = 0.0;
    // Only the first two engines' thrust moment arms count toward the vector's pitching power bv,
    // as a coefficient of q S c.
    for (int i = 0; i < 2 && i < w.params.engineCount; ++i)
        bv += (w.params.engines[i].thrustPoint.x - w.centreOfGravity.x) * fm.engines[i].thrust;
    bv = reference > 0.0 ? bv / reference : 0.0;
    // Alpha limits from 9 g and -3.5 g of lift, further bounded by the pitching authority of the
    // stabilator and the thrust vector.
    const double upperLoad = safeDivide(9.0 * d.liftFor1g - d.zeroAlphaLift, d.totalLiftSlope);
    const double lowerLoad = safeDivide(-3.5 * d.liftFor1g - d.zeroAlphaLift, d.totalLiftSlope);
    const double r = std::fabs((P.stabilatorTravel * d.stabilatorPitchPower + P.thrustVectorTravel * bv) * 0.9 / -0.285);
    const double upper = std::fmin(upperLoad, r), lower = std::fmax(lowerLoad, -r);
    double ac = fm.pitchStick * P.alphaCommand;
    // The alpha command is clamped only on the side the stick pushes.
    if (fm.pitchStick > 0.0 && ac > upper) ac = upper;
    if (fm.pitchStick < 0.0 && ac < lower) ac = lower;
    const double qdt = pressureStep();
    const double needed = (ac - fm.angleOfAttack) * P.alphaGain * w.inertia.y / qdt -
                          P.alphaRateGain * w.inertia.y * w.alphaRate / qdt - pitchBase();
    // At idle the vector has no power: the stabilator takes all of it.
    const double angle = std::fabs(bv) < 1e-9 ? 0.0 : clamp(needed / bv, P.thrustVectorTravel);
    setVectorPitch(angle);
    fm.stabilator = clamp(safeDivide(needed - angle * bv, d.stabilatorPitchPower), P.stabilatorTravel);
}

void FlapSchedule() {
    FlightModelState& fm = w.fm;
    double target = 0.0;
    // Without the schedule option, or in reversion, the target is 0 and the flaps lag toward
    // retracted.
    if ((w.params.options[0] & FM_OPT0_FLAP_SCHEDULE) && !(fm.systemFlags & FM_SYSTEM_REVERSION)) {
        if (fm.statusFlags & FM_STATUS_AUTO_FLAPS) {
            const double m22 = fm.orientation.m[8];
            // The lift coefficient needed for the normal load: gravity along the body's vertical
            // axis plus V times the commanded pitch rate.
            const double lift = safeDivide((m22 * GRAVITY + fm.trueAirspeed * PitchRateCommand) * w.mass,
                                           fm.dynamicPressure * w.referenceArea);
            // The flap deflection that supplies the lift above the zero-alpha lift, as a fraction
            // of full flap, held between 0 and full.
            target = safeDivide(lift - w.derivatives.zeroAlphaLift, w.derivatives.flapLiftPerRadian) * P.fullFlap;
            target = clamp(target, 0.0, P.fullFlap);
        } else {
            target = fm.flapLever * P.fullFlap;
        }
    }
    fm.flaps = lag(fm.flaps, target);
}

void LeadingEdgeSchedule() {
    FlightModelState& fm = w.fm;
    // More than half flap sets the leading edge to full; otherwise midway between cruise and full.
    double target = fm.flaps > 0.5 * P.fullFlap ? P.leadingEdgeFull : 0.5 * (P.leadingEdgeCruise + P.leadingEdgeFull);
    // Near transonic speed or in reversion the cruise setting overrides both.
    if (fm.trueAirspeed > 0.9 * w.speedOfSound || (fm.systemFlags & FM_SYSTEM_REVERSION)) target = P.leadingEdgeCruise;
    fm.leadingEdgeFlaps = lag(fm.leadingEdgeFlaps, target);
}

void SpeedBrakeActuator() {
    FlightModelState& fm = w.fm;
    const double target = (fm.statusFlags & FM_STATUS_SPEED_BRAKE_DEMAND) ? P.fullSpeedBrake : 0.0;
    fm.speedBrake = lag(fm.speedBrake, target);
}

void NoseWheelSteering() {
    FlightModelState& fm = w.fm;
    const std::uint8_t both = FM_STATUS_ON_GROUND | FM_STATUS_GEAR_DOWN;
    // Steering needs both the on-ground and gear-down bits; otherwise the wheel centres.
    if ((fm.statusFlags & both) != both) {
        fm.noseWheelAngle = 0.0;
        return;
    }
    const double V = fm.trueAirspeed;
    double limit = 0.0;
    // The authority narrows with speed and is zero from 41.2 m/s: at 10 m/s it is 0.5236, so
    // pedals of 0.5 give -0.2618.
    if (V < 5.15)
        limit = 1.39626336;
    else if (V < 20.6)
        limit = 0.5235987599999999;
    else if (V < 41.2)
        limit = 0.08726646;
    fm.noseWheelAngle = -fm.rudderPedals * limit;
}

void RunAutopilot() {
    FlightModelState& fm = w.fm;
    // Modes above 7 leave the inputs alone.
    if (!(fm.statusFlags & FM_STATUS_AUTOPILOT) || fm.autopilotMode > 7) return;
    const int mode = fm.autopilotMode;
    switch (mode) {
    case 0: {
        // Mode 0 flies the bearing to the target point and climbs to its height.
        const double tt = std::atan2(fm.targetPoint.y - fm.position.y, fm.targetPoint.x - fm.position.x);
        trackAndClimb(mode, tt, fm.targetPoint.z);
        break;
    }
    case 1:
    case 2:
    case 5: trackAndClimb(mode, fm.commandedTrack, fm.commandedAltitude); break;
    case 3: break;
    case 4: {
        // Mode 4 levels the wings and damps the vertical speed toward zero.
        fm.rollStick = clamp(P.autopilotRollGain * -fm.roll, 1.0);
        const double pitch = P.autopilotPitchGain * (PitchRateCommand - fm.bodyRates.y) +
                             0.01 * std::cos(fm.pitch) * w.mass * GRAVITY /
                                 (fm.trueAirspeed * w.referenceArea * w.derivatives.totalLiftSlope) * fm.earthVelocity.z *
                                 std::cos(fm.roll);
        fm.pitchStick = clamp(pitch, 1.0);
        fm.rudderPedals = 0.0;
        break;
    }
    case 6:
        trackAndClimb(mode, fm.commandedTrack, fm.commandedAltitude);
        if (onGround()) steerOnGround();
        break;
    case 7:
        if (onGround()) {
            steerOnGround();
            fm.rollStick = 0.0;
            // On the ground mode 7 holds the wings neutral and pitches the nose down toward level.
            fm.pitchStick = -fm.pitch;
        } else {
            trackAndClimb(mode, fm.commandedTrack, fm.commandedAltitude);
        }
        break;
    default: break;
    }
}

void RunAutoThrottle() {
    FlightModelState& fm = w.fm;
    if (!(fm.statusFlags & FM_STATUS_AUTOPILOT)) return;
    const bool ground = onGround();
    // The floor raises the stored selected speed itself.
    if (!ground && fm.selectedSpeed <= MINIMUM_SELECTED_SPEED) fm.selectedSpeed = MINIMUM_SELECTED_SPEED;
    double e = fm.selectedSpeed - fm.trueAirspeed;
    // Within 1 m/s of the target the measured acceleration feeds in; otherwise only the error's
    // sign, less the bias over its size.
    const double a = std::fabs(e) <= 1.0 ? fm.bodyAcceleration.x : (e - P.throttleAccelerationBias) / std::fabs(e);
    if (ground) {
        // On the ground, excess speed brakes at 0.2 per m/s: 3 m/s too fast gives 0.6.
        const double brake = e < 0.0 ? clamp(-0.2 * e, 0.0, 1.0) : 0.0;
        fm.leftBrake = fm.rightBrake = brake;
    }
    // More than 20.6 m/s too fast demands the speed brake, which SpeedBrakeActuator then extends.
    if (e < -20.6)
        fm.statusFlags |= FM_STATUS_SPEED_BRAKE_DEMAND;
    else
        fm.statusFlags &= static_cast<std::uint8_t>(~FM_STATUS_SPEED_BRAKE_DEMAND);
    double& integral = w.params.autoThrottleIntegral;
    integral += e * w.dt;
    // On the ground the integral is discarded and the proportional error is multiplied by 5.
    if (ground) {
        integral = 0.0;
        e *= 5.0;
    }
    const double ceiling = MilitaryPowerFraction;
    const double throttle =
        clamp(integral * P.throttleIntegral + e * P.throttleProportional + a * P.throttleAcceleration, 0.0, ceiling);
    for (EngineRecord& engine : fm.engines) engine.throttle = throttle;
    // At either throttle limit the step's integration is undone, so the integral does not wind up
    // while saturated.
    if (throttle == 0.0 || throttle == ceiling) integral -= e * w.dt;
}

void SelectControlLaws() {
    FlightModelState& fm = w.fm;
    // Each branch writes rudder, pitch and roll surfaces; the three actuator schedules run after
    // whichever set was chosen.
    if (onGround() && fm.trueAirspeed < GROUND_LAW_SPEED) {
        GroundRudderLaw();
        DirectPitchLaw();
        DirectRollLaw();
    } else if ((fm.systemFlags & FM_SYSTEM_REVERSION) && (fm.engines[0].running || fm.engines[1].running)) {
        VelocityVectorRollLaw();
        AlphaCommandPitchLaw();
    } else {
        YawLaw();
        PitchRateLaw();
        RollRateLaw();
    }
    FlapSchedule();
    LeadingEdgeSchedule();
    SpeedBrakeActuator();
}

void ApplyAerodynamicForces() {
    FlightModelState& fm = w.fm;
    w.aeroForce = {0.0, 0.0, 0.0};
    w.aeroMoment = {0.0, 0.0, 0.0};
    // A plane on the ground below 5 m/s gets zero force and moment; the outputs are cleared first
    // so this return leaves them at zero.
    if ((fm.statusFlags & FM_STATUS_ON_GROUND) && fm.trueAirspeed < 5.0) return;
    const AeroDerivatives& d = w.derivatives;
    const double q = fm.dynamicPressure, V = fm.trueAirspeed;
    const double S = w.referenceArea, b = w.referenceSpan, c = w.referenceChord;
    const double p = fm.bodyRates.x, qr = fm.bodyRates.y, r = fm.bodyRates.z;
    const double alpha = fm.angleOfAttack, beta = fm.sideslip;

    const double wingBody = WingBodyLift();
    // The tail's coefficient is held within ±2.5 and enters scaled by tail area over reference
    // area.
    const double tail = clamp(d.tailLiftSlope * w.tailAlpha + d.stabilatorLiftPower * fm.stabilator, 2.5);
    const double cl = wingBody + (S > 0.0 ? tail * w.tailArea / S : 0.0);
    const double lift = q * S * cl;

    // Vapour off each wing where the air cools below 185 K over it.
    const double roll = std::atan(0.5 * p * b / V) * d.wingLiftSlope;
    const double cooling = 0.5 * V * V * 0.003484320557491289;
    const auto vapour = [&](double coefficient, std::uint8_t bit) {
        if (w.temperature - cooling * std::fabs(coefficient) < 185.0)
            fm.vapourFlags |= bit;
        else
            fm.vapourFlags &= static_cast<std::uint8_t>(~bit);
    };
    vapour(wingBody + roll, FM_VAPOUR_LEFT);
    vapour(wingBody - roll, FM_VAPOUR_RIGHT);

    // Drag sums flaps, zero-lift and stores drag and the induced term, then gear, speed brake, the
    // plane-bit area and the stall term.
    double cd = FlapDragIncrement(d.flapLiftPerRadian, fm.flaps) + d.zeroLiftDrag + fm.storesDrag +
                d.inducedDragFactor * cl * cl;
    if (fm.statusFlags & FM_STATUS_GEAR_DOWN) cd += P.undercarriageDrag;
    if (S > 0.0) {
        cd += 3.0 * 1.2 * std::sin(fm.speedBrake) * P.speedBrakeArea / S;
        if (fm.statusFlags & FM_STATUS_PLANE_BIT) cd += 1.2 * P.secondDragArea / S;
    }
    if (fm.systemFlags & FM_SYSTEM_STALL) cd += 0.8 * std::fabs(std::sin(alpha));
    const double drag = q * S * cd;
    const double side = q * S * (d.sideForceSlope * beta + d.rudderSideForce * fm.rudder);
    const double pitching = q * S * c *
                            (d.pitchDamping * qr * c / (2.0 * V) + d.pitchStability * alpha + d.zeroAlphaPitch +
                             d.stabilatorPitchPower * fm.stabilator);
    const double rolling = q * S * b *
                           (d.rudderRollPower * fm.rudder + d.flaperonRollPower * fm.flaperonDifferential +
                            d.stabilatorRollPower * fm.leadingEdgeDifferential +
                            d.stabilatorRollPower * fm.stabilatorDifferential + d.dihedralEffect * beta +
                            d.aileronRollPower * fm.aileron + d.rollDamping * p * b / (2.0 * V));
    const double yawing = q * S * b *
                          (d.yawDamping * r * b / (2.0 * V) + d.yawStability * beta + d.rudderYawPower * fm.rudder);
    const double sa = std::sin(alpha), ca = std::cos(alpha);
    // Lift and drag act in wind axes; rotating by alpha gives body x forward and z down.
    w.aeroForce = {lift * sa - drag * ca, side, -lift * ca - drag * sa};
    w.aeroMoment = {rolling, pitching, yawing};
}
