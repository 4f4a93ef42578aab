#include "flight/fmgear.h"

#include <cmath>

#include "core/vecmath.h"
#include "flight/fmodel.h"

double ContactScrapeFactor = 20.0;

namespace {

FlightModelWorkspace& w = FlightModel;

constexpr double MINIMUM_SCRAPE = 10000.0;  // N

// PENDING: EvaluateGearLeg, the undercarriage legs (spring and damper,
// tyre side force, rolling resistance, brakes). Until it comes a lowered
// undercarriage gives no force and the aircraft rests on its contact points.
void evaluateGearLeg(int /*leg*/, double /*brake*/) {}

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
