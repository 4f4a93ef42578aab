// The blocks of the player's flight model that every aircraft variant runs:
// the first block's sums, atmosphere, mass properties, attitude matrix and air
// data, the engines and their forces, and the rigid body (force and moment
// sums, body accelerations, rate, velocity, position and attitude
// integration). All work on FlightModel.
#include <cmath>

#include "core/vecmath.h"
#include "flight/fmodel.h"
#include "sim/gamestate.h"

namespace {

constexpr double GRAVITY = 9.81;
constexpr double INVERSE_GRAVITY = 0.1019367991845056;  // 1 / 9.81
constexpr double TWO_PI = 6.283185307179586;
constexpr double PI = 3.141592653589793;
constexpr double TROPOPAUSE = 11000.0;                   // m
constexpr double MODE_1_PITCH = 1.0471975512;            // 60 degrees
constexpr double MODE_0_PITCH = 0.5235987756;            // 30 degrees

// Every block reads and writes the shared FlightModel workspace through this alias, so the blocks
// communicate only through its fields.
FlightModelWorkspace& w = FlightModel;

const Vector3 ZERO = {0.0, 0.0, 0.0};

double wrapZeroToTwoPi(double angle) {
    WrapDouble(angle, 0.0, TWO_PI);
    return angle;
}

// Heading, pitch and roll of a body-to-earth matrix. The pitch comes from
// atan2, which keeps its precision near the vertical; heading and roll are
// then any pair that rebuilds the matrix.
void anglesOfMatrix(const Matrix3& m, double& heading, double& pitch, double& roll) {
    pitch = std::atan2(-m.m[6], std::hypot(m.m[0], m.m[3]));
    heading = std::atan2(m.m[3], m.m[0]);
    roll = std::atan2(m.m[7], m.m[8]);
}

// The second angle set's reference frame: the earth frame pitched 90 degrees
// nose-up, so that the body pointing straight up has zero pitch in it.
const Matrix3 ALT_FRAME = {{0.0, 0.0, 1.0, 0.0, 1.0, 0.0, -1.0, 0.0, 0.0}};

// This is the row-major product a * b.
Matrix3 multiply(const Matrix3& a, const Matrix3& b) {
    Matrix3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[3 * i + j] = a.m[3 * i] * b.m[j] + a.m[3 * i + 1] * b.m[3 + j] + a.m[3 * i + 2] * b.m[6 + j];
    return r;
}

// This is the row-major product transpose(a) * b, used to express a matrix in ALT_FRAME's axes.
Matrix3 transposeMultiply(const Matrix3& a, const Matrix3& b) {
    Matrix3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[3 * i + j] = a.m[i] * b.m[j] + a.m[3 + i] * b.m[3 + j] + a.m[6 + i] * b.m[6 + j];
    return r;
}

// One explicit step of the Euler-angle kinematics with the body rates (p, q, r).
void stepEulerAngles(double& heading, double& pitch, double& roll, const Vector3& rates, double dt) {
    double sr = std::sin(roll), cr = std::cos(roll);
    double cp = std::cos(pitch);
    // With roll phi and pitch theta: turn = q sin phi + r cos phi, pitch rate = q cos phi - r sin
    // phi, heading rate = turn / cos theta, and roll rate = p + turn tan theta.
    double turn = rates.y * sr + rates.z * cr;
    double pitchRate = rates.y * cr - rates.z * sr;
    double headingRate = 0.0, rollRate = rates.x;
    // At exactly vertical pitch the division is skipped: the heading is frozen and the roll takes
    // p alone. Near the vertical the rates grow without bound, which is why the attitude switches
    // to the second angle set at 60 degrees.
    if (cp != 0.0) {
        headingRate = turn / cp;
        rollRate = rates.x + turn * std::tan(pitch);
    }
    heading += dt * headingRate;
    pitch += dt * pitchRate;
    roll += dt * rollRate;
}

// Stiff damping of one axis: where the step is longer than the axis's time
// constant, the angular acceleration is replaced by the exact first-order
// approach to the target rate over the step.
double stiffDamping(double acceleration, double rate, double target, double derivative, double length,
                    double inertia) {
    const FlightModelState& fm = w.fm;
    // The axis damping per unit rate is L^2 * Cd * qbar * S / (2 V I); a negative damping
    // derivative gives a positive time constant T = -1 / that value.
    double dampingPerRate = length * length * (derivative * fm.dynamicPressure * w.referenceArea) /
                            (fm.trueAirspeed * 2.0 * inertia);
    double timeConstant = -1.0 / dampingPerRate;
    // Only a real, stable time constant: with no damping derivative T is
    // -1/0, and "dt >= T" would hold the rate where it is.
    if (!std::isfinite(timeConstant) || !(timeConstant > 0.0) || !(w.dt >= timeConstant)) return acceleration;
    // The result moves the rate (target - rate)(1 - e^(-dt/T)) over the step, so it never
    // overshoots. For example, with T = 0.05 s and dt = 0.1 s the acceleration is about 8.65
    // (target - rate).
    return (target - rate) * (1.0 - std::exp(-w.dt / timeConstant)) / w.dt;
}

}  // namespace

// The density ratio is exp(-(9.503e-5 h + 1.628e-9 h^2)), with h in metres: 1 at sea level, and
// about 0.329 at 10,000 m.
double FmDensityRatio(double height) { return std::exp(-(9.503e-5 * height + 1.628e-9 * height * height)); }

// This must run at the start of each step, because ApplyEngineForces and the other force blocks
// add into these sums rather than set them.
void ClearForceSums() {
    w.aeroForce = ZERO;
    w.aeroMoment = ZERO;
    w.engineForce = ZERO;
    w.engineMoment = ZERO;
    w.gearForce = ZERO;
    w.gearMoment = ZERO;
}

void UpdateFmAtmosphere() {
    // The position is z-down, so height is -z.
    double h = -w.fm.position.z;
    w.seaLevelDensity = 1.225;
    w.heightKm = h * 0.001;
    w.densityRatioTerm = FmDensityRatio(h);
    w.density = w.seaLevelDensity * w.densityRatioTerm;
    // Temperature falls 6.5 K per km up to 11,000 m and holds at 216.65 K above that.
    w.temperature = h < TROPOPAUSE ? 288.15 - 0.0065 * h : 288.15 - 0.0065 * TROPOPAUSE;
    // 401.8 is 1.4 x 287, so this is sqrt(gamma R T); at sea level it gives about 340 m/s.
    w.speedOfSound = std::sqrt(401.8 * w.temperature);
    // This is the ideal-gas law with R = 287.
    w.pressure = 287.0 * w.density * w.temperature;
}

void UpdateMassProperties() {
    const FlightModelParameters& p = w.params;
    double fuel = w.fm.fuelMass;
    // The mass is the empty mass plus stores and fuel; the centre of gravity stays at the empty
    // value while fuel burns.
    w.mass = p.emptyMass + w.fm.storesMass + fuel;
    w.centreOfGravity = p.emptyCentreOfGravity;
    w.inertia = p.emptyInertia;
    // The fuel as a uniform bar along x between the tank's ends: it adds to
    // the pitch and yaw inertias, not to roll.
    double length = p.fuelTankFore - p.fuelTankAft;
    double offset = 0.5 * (p.fuelTankFore + p.fuelTankAft) - w.centreOfGravity.x;
    // The bar's inertia is m(L^2/12 + d^2). For example, 1000 kg of fuel in a 4 m tank centred 1 m
    // from the centre of gravity adds 1000 x (16/12 + 1), about 2333 kg m^2.
    double bar = fuel * (length * length / 12.0 + offset * offset);
    w.inertia.y += bar;
    w.inertia.z += bar;
}

void BuildAttitudeMatrix() { MakeRotationMatrix(w.fm.orientation, w.fm.heading, w.fm.pitch, w.fm.roll); }

void UpdateAirData() {
    FlightModelState& fm = w.fm;
    const Vector3& v = fm.bodyVelocity;
    // bodyVelocity is taken as relative to the air: airspeed and dynamic pressure come from it
    // alone, while the ground velocity adds the wind in earth axes and is then turned back into
    // body axes.
    MatrixMulVector(w.groundVelocity, v, fm.orientation);
    AddVector(w.groundVelocity, w.groundVelocity, fm.wind);
    TransposeMulVector(w.bodyGroundVelocity, w.groundVelocity, fm.orientation);
    double speedSquared = v.x * v.x + v.y * v.y + v.z * v.z;
    // The floor of 0.001 m^2/s^2 also replaces a NaN, so trueAirspeed never reaches 0 for the
    // divisions by it in stiffDamping and for Mach.
    if (!(speedSquared >= 0.001)) speedSquared = 0.001;
    fm.trueAirspeed = std::sqrt(speedSquared);
    // Equivalent airspeed uses only the forward body component, scaled by sqrt(density / 1.225).
    fm.equivalentAirspeed = std::sqrt(w.density / 1.225) * v.x;
    fm.groundSpeed = std::hypot(w.groundVelocity.x, w.groundVelocity.y);
    fm.track = wrapZeroToTwoPi(std::atan2(w.groundVelocity.y, w.groundVelocity.x));
    fm.dynamicPressure = 0.5 * w.density * speedSquared;
    fm.mach = fm.trueAirspeed / w.speedOfSound;
}

void RunEngines() {
    FlightModelState& fm = w.fm;
    const FlightModelParameters& p = w.params;
    const double military = MilitaryPowerFraction;
    const double h = -fm.position.z;
    // Thrust falls with density^0.75 up to the tropopause and with the density
    // itself above it.
    double lapse = h <= TROPOPAUSE ? PowChecked(FmDensityRatio(h), 0.75)
                                   : PowChecked(FmDensityRatio(TROPOPAUSE), 0.75) * FmDensityRatio(h) /
                                         FmDensityRatio(TROPOPAUSE);
    fm.fuelFlow = 0.0;
    double thrustMoment = 0.0;
    for (int i = 0; i < p.engineCount; ++i) {
        EngineRecord& e = fm.engines[i];
        const EngineParameters& ep = p.engines[i];
        double demand = 0.0;
        double afterburner = 0.0;
        if (e.running) {
            if ((p.options[0] & FM_OPT0_AFTERBURNER) && !e.afterburnerLocked) {
                // With the afterburner option, the military throttle gives full dry demand, and
                // any throttle beyond it becomes the afterburner fraction. For example, with idle
                // 0.2, military 0.8 and throttle 0.9, the demand is 1.1, so it is capped at 1 and
                // the afterburner fraction is 0.5.
                demand = ep.idleFraction + (1.0 - ep.idleFraction) * e.throttle / military;
                if (demand > 1.0) {
                    afterburner = (e.throttle - military) / (1.0 - military);
                    demand = 1.0;
                }
            } else {
                demand = ep.idleFraction + (1.0 - ep.idleFraction) * e.throttle;
            }
        }
        e.afterburnerFraction = afterburner;
        // The spool lags its demand at 0.6 per second of the gap; this is a first-order step that
        // stays stable while 0.6 dt stays below 1.
        e.spool += (demand - e.spool) * 0.6 * w.dt;
        // The dry fraction is 0 at idle spool and 1 at full spool.
        double dry = e.spool > ep.idleFraction ? (e.spool - ep.idleFraction) / (1.0 - ep.idleFraction) : 0.0;
        double thrust = ep.maxDryThrust * dry + ep.afterburnerThrust * afterburner;
        if (thrust < 0.0) thrust = 0.0;
        // With FM_OPT0_REVERSE_LOCKED, an engine whose afterburnerLocked is set gives half its
        // thrust backwards.
        if ((p.options[0] & FM_OPT0_REVERSE_LOCKED) && e.afterburnerLocked) thrust *= -0.5;
        thrust *= lapse;
        e.thrust = thrust;
        double flow = (afterburner * ep.afterburnerThrust * ep.afterburnerFuelCoefficient +
                       thrust * ep.dryFuelCoefficient) * INVERSE_GRAVITY;
        fm.fuelMass -= flow * w.dt;
        fm.fuelFlow += flow;
        // The thrust line's vertical offset from the centre of gravity gives the pitching moment,
        // which is normalised by qbar S c; the coefficient is 0 when there is no dynamic pressure.
        thrustMoment += (ep.thrustPoint.z - w.centreOfGravity.z) * thrust;
    }
    double reference = fm.dynamicPressure * w.referenceArea * w.referenceChord;
    w.thrustMomentCoefficient = reference > 0.0 ? thrustMoment / reference : 0.0;
    // When the fuel runs out, every engine record in fm.engines is stopped, not only the first
    // engineCount.
    if (fm.fuelMass <= 0.0) {
        for (EngineRecord& e : fm.engines) {
            e.running = 0;
            e.thrust = 0.0;
            e.afterburnerFraction = 0.0;
            e.spool = 0.0;
        }
        fm.fuelMass = 0.0;
        fm.fuelFlow = 0.0;
        w.thrustMomentCoefficient = 0.0;
    }
}

void ApplyEngineForces() {
    const FlightModelParameters& p = w.params;
    for (int i = 0; i < p.engineCount; ++i) {
        const EngineRecord& e = w.fm.engines[i];
        Vector3 force = {e.thrust, 0.0, 0.0};
        if (p.options[0] & FM_OPT0_THRUST_VECTORING) {
            double cp = std::cos(e.vectorPitch), sp = std::sin(e.vectorPitch);
            double cy = std::cos(e.vectorYaw), sy = std::sin(e.vectorYaw);
            // Vectoring tips the thrust by the engine's pitch and yaw angles; with both at zero it
            // reduces to the unvectored {thrust, 0, 0}.
            force = {e.thrust * cp * cy, -e.thrust * cp * sy, -e.thrust * sp * cy};
        }
        Vector3 arm, moment;
        SubVector(arm, p.engines[i].thrustPoint, w.centreOfGravity);
        // The moment about the centre of gravity is the arm crossed with the force.
        CrossProduct(moment, arm, force);
        AddVector(w.engineForce, w.engineForce, force);
        AddVector(w.engineMoment, w.engineMoment, moment);
    }
}

void SumForcesAndMoments() {
    FlightModelState& fm = w.fm;
    Vector3 force;
    AddVector(force, w.aeroForce, w.engineForce);
    AddVector(force, force, w.gearForce);
    AddVector(force, force, fm.externalForce);
    // The load at the pilot's seat from the forces before gravity.
    const Vector3& rates = fm.bodyRates;
    const Vector3& pilot = w.params.pilotPoint;
    double pitchAcceleration = fm.angularAcceleration.y;
    // The pitch acceleration used here is the previous step's value, because it is recomputed
    // further down. With z down, a negative body z force such as lift gives a positive load
    // factor.
    fm.pilotLoadFactor = (rates.x * rates.x * (pilot.z - w.centreOfGravity.z) - force.z / w.mass +
                          (pilot.x - w.centreOfGravity.x) * pitchAcceleration * std::fabs(pitchAcceleration)) *
                         INVERSE_GRAVITY;
    const Matrix3& m = fm.orientation;
    double weight = w.mass * GRAVITY;
    // The weight enters the body axes through the orientation's elements 6-8.
    force.x += weight * m.m[6];
    force.y += weight * m.m[7];
    force.z += weight * m.m[8];
    w.totalForce = force;
    AddVector(w.totalMoment, w.aeroMoment, w.engineMoment);
    AddVector(w.totalMoment, w.totalMoment, w.gearMoment);
    AddVector(w.totalMoment, w.totalMoment, fm.externalMoment);

    const Vector3& v = fm.bodyVelocity;
    double p = rates.x, q = rates.y, r = rates.z;
    // These are the body-axis accelerations F/m - omega x v.
    fm.bodyAcceleration.x = force.x / w.mass - (q * v.z - r * v.y);
    fm.bodyAcceleration.y = force.y / w.mass - (r * v.x - p * v.z);
    fm.bodyAcceleration.z = force.z / w.mass - (p * v.y - q * v.x);
    const Vector3& inertia = w.inertia;
    // These are Euler's equations with principal inertias only, so no products of inertia appear.
    fm.angularAcceleration.x = (q * r * (inertia.y - inertia.z) + w.totalMoment.x) / inertia.x;
    fm.angularAcceleration.y = (r * p * (inertia.z - inertia.x) + w.totalMoment.y) / inertia.y;
    fm.angularAcceleration.z = (p * q * (inertia.x - inertia.y) + w.totalMoment.z) / inertia.z;
}

void IntegrateRatesAndVelocity() {
    FlightModelState& fm = w.fm;
    const double dt = w.dt;
    AddScaledVector(fm.bodyVelocity, fm.bodyAcceleration, dt);
    Vector3 mid = fm.bodyVelocity;
    // The velocity has already been stepped, so subtracting half a step gives the mean of the old
    // and new velocities for the earth velocity and the position.
    AddScaledVector(mid, fm.bodyAcceleration, -0.5 * dt);
    MatrixMulVector(fm.earthVelocity, mid, fm.orientation);
    fm.groundSpeed = std::hypot(fm.earthVelocity.x, fm.earthVelocity.y);
    fm.track = wrapZeroToTwoPi(std::atan2(fm.earthVelocity.y, fm.earthVelocity.x));

    const FlightModelParameters& p = w.params;
    Vector3& acc = fm.angularAcceleration;
    const Vector3& rates = fm.bodyRates;
    // Stiff damping applies only in flight at 10 m/s or more, which keeps the division by airspeed
    // in stiffDamping well away from zero.
    if (!(fm.statusFlags & FM_STATUS_ON_GROUND) && fm.trueAirspeed >= 10.0) {
        if (p.options[1] & FM_OPT1_ROLL_DAMPING)
            acc.x = stiffDamping(acc.x, rates.x, fm.rollStick * p.rollRateGain, w.derivatives.rollDamping,
                                 p.referenceLength.x, w.inertia.x);
        if (p.options[1] & FM_OPT1_PITCH_DAMPING)
            acc.y = stiffDamping(acc.y, rates.y, fm.pitchStick * w.fullAftPitchRate, w.derivatives.pitchDamping,
                                 p.referenceLength.y, w.inertia.y);
        if (p.options[1] & FM_OPT1_YAW_DAMPING)
            acc.z = stiffDamping(acc.z, rates.z, fm.rudderPedals * p.yawGain, w.derivatives.yawDamping,
                                 p.referenceLength.z, w.inertia.z);
    }
    AddScaledVector(fm.bodyRates, acc, dt);
    // Roll rate is held within 2 pi rad/s, and pitch and yaw rates within pi rad/s.
    ClampDouble(fm.bodyRates.x, -2.0 * PI, 2.0 * PI);
    ClampDouble(fm.bodyRates.y, -PI, PI);
    ClampDouble(fm.bodyRates.z, -PI, PI);
}

void IntegratePositionAndAttitude() {
    FlightModelState& fm = w.fm;
    const double dt = w.dt;
    if (!(fm.systemFlags & FM_SYSTEM_POSITION_FROZEN)) AddScaledVector(fm.position, fm.earthVelocity, dt);
    Vector3 rates = fm.bodyRates;
    // The rates are taken at mid-step in the same way as the velocity.
    AddScaledVector(rates, fm.angularAcceleration, -0.5 * dt);

    if (fm.attitudeMode == 0) {
        stepEulerAngles(fm.heading, fm.pitch, fm.roll, rates, dt);
        WrapDouble(fm.roll, -PI, PI);
        WrapDouble(fm.heading, 0.0, TWO_PI);
        MakeRotationMatrix(fm.orientation, fm.heading, fm.pitch, fm.roll);
    } else {
        // The second angle set, through the orientation matrix both ways.
        Matrix3 m;
        MakeRotationMatrix(m, fm.heading, fm.pitch, fm.roll);
        double heading, pitch, roll;
        // The angles are re-expressed in ALT_FRAME, where a vertical earth pitch is near zero
        // pitch, stepped there, and converted back; this keeps the cos and tan terms bounded near
        // the vertical.
        anglesOfMatrix(transposeMultiply(ALT_FRAME, m), heading, pitch, roll);
        stepEulerAngles(heading, pitch, roll, rates, dt);
        Matrix3 alt;
        MakeRotationMatrix(alt, heading, pitch, roll);
        anglesOfMatrix(multiply(ALT_FRAME, alt), fm.heading, fm.pitch, fm.roll);
        WrapDouble(fm.heading, 0.0, TWO_PI);
        MakeRotationMatrix(fm.orientation, fm.heading, fm.pitch, fm.roll);
    }
    double pitch = std::fabs(fm.pitch);
    // The hysteresis keeps the mode from flipping each step: the second set takes over at 60
    // degrees of pitch and hands back below 30, so at 45 degrees either mode stays as it is.
    if (fm.attitudeMode == 0 && pitch >= MODE_1_PITCH)
        fm.attitudeMode = 1;
    else if (fm.attitudeMode == 1 && pitch < MODE_0_PITCH)
        fm.attitudeMode = 0;

    Vector3 arm;
    SubVector(arm, w.params.pilotPoint, w.centreOfGravity);
    // This is the pilot's offset from the centre of gravity in earth axes.
    MatrixMulVector(fm.pilotOffset, arm, fm.orientation);
}
