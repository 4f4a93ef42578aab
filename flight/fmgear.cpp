#include "flight/fmgear.h"

#include <cmath>

#include "core/vecmath.h"
#include "flight/fmodel.h"
#include "sim/sides.h"

double ContactScrapeFactor = 20.0;

const GearLeg Q71GearLegs[3] = {
    {{13.4, 0.0, 1.4}, 164000.0, 120000.0, 1.0},
    {{7.3, -2.5, 1.7}, 164000.0, 120000.0, 0.75},
    {{7.3, 2.5, 1.7}, 164000.0, 120000.0, 0.75},
};
GearLegOutput GearLegOutputs[3] = {};

namespace {

FlightModelWorkspace& w = FlightModel;

constexpr double MINIMUM_SCRAPE = 10000.0;  // N
constexpr double LATERAL_FRICTION = 0.5;
constexpr double BRAKE_FRICTION = 0.5;
constexpr double ROLLING_RESISTANCE = 0.02;
constexpr double ROUGH_SPEED = 10.3;         // m/s: below it any surface rolls as paved
constexpr double SLOW_SLIDE = 2.0;           // m/s: friction fades in below it
constexpr double MINIMUM_M22 = 0.2;

Vector3 armOf(const Vector3& point) {
    Vector3 arm;
    SubVector(arm, point, w.centreOfGravity);
    return arm;
}

// Depth (m, positive below the ground) of a body point.
double depthOf(const Vector3& arm) {
    Vector3 earth;
    MatrixMulVector(earth, arm, w.fm.orientation);
    return earth.z + w.fm.position.z - w.fm.groundLevel;
}

void addGearForce(const Vector3& arm, const Vector3& force) {
    Vector3 moment;
    CrossProduct(moment, arm, force);
    AddVector(w.gearForce, w.gearForce, force);
    AddVector(w.gearMoment, w.gearMoment, moment);
}

// The mass a force along direction n (body axes, unit) at the arm meets:
// the airframe's mass and its rotation about the centre of gravity.
double effectiveMass(const Vector3& arm, const Vector3& n) {
    Vector3 turn;
    CrossProduct(turn, arm, n);
    const Vector3& inertia = w.inertia;
    double inverse = 1.0 / w.mass + turn.x * turn.x / inertia.x + turn.y * turn.y / inertia.y +
                     turn.z * turn.z / inertia.z;
    return 1.0 / inverse;
}

// The most a leg may push against a speed along n within the sub-step: half
// of what stops the point (the legs share the motion), so the explicit step
// never overshoots and a wheel at rest stays at rest.
double stoppingForce(const Vector3& arm, const Vector3& n, double speed) {
    return 0.5 * effectiveMass(arm, n) * std::fabs(speed) / w.dt;
}

// Friction against a sliding speed: coefficient x load, faded in below
// 2 m/s (x 0.5 x speed) and never above the stopping force.
double friction(double speed, double coefficient, double load, double stopping) {
    if (speed == 0.0) return 0.0;
    double magnitude = std::fabs(speed);
    double force = coefficient * load;
    if (magnitude < SLOW_SLIDE) force *= 0.5 * magnitude;
    if (force > stopping) force = stopping;
    return speed > 0.0 ? -force : force;
}

// One undercarriage leg: spring and damper along the earth vertical, tyre side
// force, rolling resistance and brakes. Leg 0 is the nose leg, which steers.
void evaluateGearLeg(int leg, double brake) {
    const GearLeg& g = Q71GearLegs[leg];
    GearLegOutput& out = GearLegOutputs[leg];
    const FlightModelState& fm = w.fm;
    const double m22 = fm.orientation.m[8];
    Vector3 arm = armOf(g.attach);
    const double depth = depthOf(arm);
    if (depth < 0.0 || m22 < MINIMUM_M22) {
        out = {};
        return;
    }
    Vector3 velocity, earthVelocity;
    CrossProduct(velocity, fm.bodyRates, arm);
    AddVector(velocity, velocity, w.bodyGroundVelocity);
    MatrixMulVector(earthVelocity, velocity, fm.orientation);
    const double compression = std::fmin(depth, g.stroke) / m22;
    const double rate = earthVelocity.z / m22;
    double damping = g.damping;
    if (rate < 0.0) damping *= 0.75;
    if (fm.earthVelocity.z < 0.0) damping *= 1.25;
    // The damper never does more than stop the compression within the
    // sub-step: at long sub-steps the explicit step would otherwise
    // overshoot and the leg would jitter at rest.
    double damperForce = rate * damping;
    Vector3 vertical;
    TransposeMulVector(vertical, Vector3{0.0, 0.0, 1.0}, fm.orientation);
    const double damperLimit = stoppingForce(arm, vertical, rate);
    ClampDouble(damperForce, -damperLimit, damperLimit);
    double load = compression * g.spring + damperForce;
    if (load < 0.0) load = 0.0;
    // Rough ground jolts the nose leg.
    const double speed = fm.groundSpeed;
    const bool paved = (fm.systemFlags & FM_SYSTEM_PAVED) != 0;
    double rolling = ROLLING_RESISTANCE;
    if (!paved && speed >= ROUGH_SPEED) {
        rolling = 0.123 * speed - 0.041 * std::sqrt(speed);
        if (leg == 0) load += speed * speed * double(Random15() % 80);
    }
    Vector3 force;
    TransposeMulVector(force, Vector3{0.0, 0.0, -load}, fm.orientation);
    // The wheel rolls along its steering angle (positive to the right); its
    // lateral axis is the body y axis turned by the same angle.
    const double steer = leg == 0 ? fm.noseWheelAngle : 0.0;
    const double cs = std::cos(steer), sn = std::sin(steer);
    const double along = velocity.x * cs + velocity.y * sn;
    const double across = -velocity.x * sn + velocity.y * cs;
    double coefficient = rolling;
    if (brake > 0.0) coefficient = std::fmax(BRAKE_FRICTION * brake, rolling);
    const Vector3 alongAxis = {cs, sn, 0.0}, acrossAxis = {-sn, cs, 0.0};
    const double alongForce = friction(along, coefficient, load, stoppingForce(arm, alongAxis, along));
    const double acrossForce = friction(across, LATERAL_FRICTION, load, stoppingForce(arm, acrossAxis, across));
    force.x += alongForce * cs - acrossForce * sn;
    force.y += alongForce * sn + acrossForce * cs;
    // Below 2 m/s a braked wheel holds a third of the engines' push.
    if (brake > 0.0 && speed < SLOW_SLIDE) {
        double thrust = 0.0;
        for (int i = 0; i < w.params.engineCount; ++i) thrust += fm.engines[i].thrust;
        force.x -= thrust / 3.0;
    }
    out.compression = compression;
    out.force = force;
    addGearForce(arm, force);
}

// A sliding component is scraped against its sign with at least 10,000 N,
// never with more than stops the airframe's share (touching points) within
// the sub-step; a component at rest gets nothing, so a belly at rest stays.
double scrape(double speed, double share) {
    if (speed == 0.0) return 0.0;
    double force = std::fmax(speed * speed * ContactScrapeFactor, MINIMUM_SCRAPE);
    double stopping = share * std::fabs(speed) / w.dt;
    if (force > stopping) force = stopping;
    return speed > 0.0 ? -force : force;
}

void evaluateContactPoints() {
    const FlightModelParameters& p = w.params;
    const FlightModelState& fm = w.fm;
    int touching = 0;
    for (int i = 0; i < p.contactCount; ++i)
        if (depthOf(armOf(p.contacts[i].point)) >= 0.0) ++touching;
    if (touching == 0) return;
    const double share = w.mass / touching;
    for (int i = 0; i < p.contactCount; ++i) {
        const ContactPoint& c = p.contacts[i];
        Vector3 arm = armOf(c.point);
        double depth = depthOf(arm);
        if (depth < 0.0) continue;
        Vector3 velocity, earthVelocity;
        CrossProduct(velocity, fm.bodyRates, arm);
        AddVector(velocity, velocity, w.bodyGroundVelocity);
        MatrixMulVector(earthVelocity, velocity, fm.orientation);
        // The ground pushes, it never pulls: a point leaving the ground
        // faster than its spring pushes gets no force.
        double normal = -(depth * c.spring + earthVelocity.z * c.damping);
        if (normal > 0.0) normal = 0.0;
        Vector3 force;
        TransposeMulVector(force, Vector3{0.0, 0.0, normal}, fm.orientation);
        force.x += scrape(velocity.x, share);
        force.y += scrape(velocity.y, share);
        addGearForce(arm, force);
    }
}

}  // namespace

void RunGroundContact() {
    FlightModelState& fm = w.fm;
    w.gearForce = {0.0, 0.0, 0.0};
    w.gearMoment = {0.0, 0.0, 0.0};
    if (fm.position.z > fm.groundLevel - 10.0) {
        if (fm.statusFlags & FM_STATUS_GEAR_DOWN) {
            evaluateGearLeg(0, 0.0);
            evaluateGearLeg(1, fm.leftBrake);
            evaluateGearLeg(2, fm.rightBrake);
        }
        evaluateContactPoints();
    }
    const Vector3& f = w.gearForce;
    if (f.x != 0.0 || f.y != 0.0 || f.z != 0.0)
        fm.statusFlags |= FM_STATUS_ON_GROUND;
    else
        fm.statusFlags &= static_cast<std::uint8_t>(~FM_STATUS_ON_GROUND);
    double reference = fm.dynamicPressure * w.referenceArea * w.referenceChord;
    w.gearMomentCoefficient = reference > 0.0 ? w.gearMoment.y / reference : 0.0;
}
