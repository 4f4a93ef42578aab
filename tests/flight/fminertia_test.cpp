#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "flight/fminertia.h"
#include "flight/fmodel.h"
#include "tests/flight/aerorecords.h"

namespace {

// Area centroid (x, span coordinate) of a panel by the polygon formula over
// its four corners.
struct Centroid {
    double x, span;
};
Centroid centroidOf(const SurfacePlanform& s) {
    const double px[4] = {s.rootLeadingX, s.tipLeadingX, s.tipTrailingX, s.rootTrailingX};
    const double py[4] = {s.rootSpan, s.tipSpan, s.tipSpan, s.rootSpan};
    double area = 0.0, cx = 0.0, cy = 0.0;
    for (int i = 0; i < 4; ++i) {
        int j = (i + 1) % 4;
        double cross = px[i] * py[j] - px[j] * py[i];
        area += cross;
        cx += (px[i] + px[j]) * cross;
        cy += (py[i] + py[j]) * cross;
    }
    return {cx / (3.0 * area), cy / (3.0 * area)};
}

struct Part {
    double mass;
    Vector3 position, inertia;
};

// The components as first principles see them: the panel centroids from
// their corners, engines at their signed positions.
std::vector<Part> partsOf(const FlightModelParameters& p) {
    std::vector<Part> parts;
    const double m = p.emptyMass;
    parts.push_back({p.wing.massFactor * m, {centroidOf(p.wing).x, 0.0, p.wing.rootZ}, p.wing.componentInertia});
    parts.push_back({p.horizontalTail.massFactor * m, {centroidOf(p.horizontalTail).x, 0.0, p.horizontalTail.rootZ},
                     p.horizontalTail.componentInertia});
    Centroid fin = centroidOf(p.verticalTail);
    parts.push_back({p.verticalTail.massFactor * m, {fin.x, 0.0, fin.span}, p.verticalTail.componentInertia});
    parts.push_back({(p.body.massFactor + p.contentsMassFactor) * m, {p.body.massCentreX, 0.0, 0.0}, p.bodyInertia});
    for (int i = 0; i < p.engineCount; ++i)
        parts.push_back({p.engines[i].massShare * m, p.engines[i].massPosition, p.engines[i].inertia});
    return parts;
}

struct MassProperties {
    double mass;
    Vector3 centre, inertia;
};

// Parallel-axis sum about the true centre of gravity.
MassProperties firstPrinciples(const std::vector<Part>& parts) {
    MassProperties r{0.0, {0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}};
    for (const Part& q : parts) {
        r.mass += q.mass;
        AddScaledVector(r.centre, q.position, q.mass);
    }
    ScaleVector(r.centre, r.centre, 1.0 / r.mass);
    for (const Part& q : parts) {
        Vector3 d;
        SubVector(d, q.position, r.centre);
        r.inertia.x += q.inertia.x + q.mass * (d.y * d.y + d.z * d.z);
        r.inertia.y += q.inertia.y + q.mass * (d.z * d.z + d.x * d.x);
        r.inertia.z += q.inertia.z + q.mass * (d.x * d.x + d.y * d.y);
    }
    return r;
}

// Variant 3: two engines at y = -1 and +1 leave the centre of gravity on the
// plane of symmetry, while the estimate's roll and yaw inertias lie below the
// parallel-axis sum by exactly (sum of the engines' m |y|)^2 / M.
TEST(AirframeInertia, VariantThreeEnginesOffTheCentreLine) {
    FlightModelState s{};
    selectRecordSet(RecordSet::VariantThree, s);
    const FlightModelParameters& p = FlightModel.params;
    MassProperties truth = firstPrinciples(partsOf(p));
    EXPECT_NEAR(truth.mass, p.emptyMass, 1e-9);  // the shares add up to 1
    EXPECT_EQ(p.emptyCentreOfGravity.y, 0.0);
    EXPECT_NEAR(p.emptyCentreOfGravity.x, truth.centre.x, 1e-9);
    EXPECT_NEAR(p.emptyCentreOfGravity.z, truth.centre.z, 1e-9);
    double offAxis = 2.0 * 0.13 * p.emptyMass * 1.0;
    double loss = offAxis * offAxis / p.emptyMass;
    EXPECT_NEAR(truth.inertia.x - p.emptyInertia.x, loss, 1e-6);
    EXPECT_NEAR(truth.inertia.y - p.emptyInertia.y, 0.0, 1e-6);
    EXPECT_NEAR(truth.inertia.z - p.emptyInertia.z, loss, 1e-6);
    // Roll, pitch and yaw in the usual order of a fighter.
    EXPECT_GT(p.emptyInertia.x, 0.0);
    EXPECT_LT(p.emptyInertia.x, p.emptyInertia.y);
    EXPECT_LT(p.emptyInertia.y, p.emptyInertia.z);
    // The engine's own inertia from its cylinder formula (lb in2 to kg m2).
    double pounds = 0.13 * 14970.0 * 2.2, d = 1.2 * 39.37, l = 4.85 * 39.37;
    EXPECT_NEAR(p.engines[0].inertia.x, 0.083 * pounds * d * d * 0.000292638, 1e-9);
    EXPECT_NEAR(p.engines[1].inertia.y, 0.061 * (0.75 * pounds * d * d + pounds * l * l) * 0.000292638, 1e-9);
}

// Type B's shares add up to 0.8: the inertia about the centre of gravity and
// the centre of gravity both come out 1.25 times the parallel-axis figures.
TEST(AirframeInertia, SharesBelowOneScaleBothResults) {
    FlightModelState s{};
    selectRecordSet(RecordSet::TypeB, s);
    const FlightModelParameters& p = FlightModel.params;
    MassProperties truth = firstPrinciples(partsOf(p));
    ASSERT_NEAR(truth.mass, 0.8 * p.emptyMass, 1e-9);
    const double* got = &p.emptyInertia.x;
    const double* want = &truth.inertia.x;
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], 1.25 * want[i], 1e-9 * std::fabs(want[i])) << i;
    EXPECT_NEAR(p.emptyCentreOfGravity.x, 1.25 * truth.centre.x, 1e-12);
    EXPECT_NEAR(p.emptyCentreOfGravity.z, 1.25 * truth.centre.z, 1e-12);
}

// A rectangular panel without sweep has its centroid at half its span and
// half a chord behind its leading edge: a fin of 2 m standing from 0.4 m puts
// its mass at z = 1.4, a wing of chord 2 from x = 8 at x = 7.
TEST(AirframeInertia, RectangularPanelCentroid) {
    FlightModelState s{};
    selectRecordSet(RecordSet::TypeB, s);
    FlightModelParameters& p = FlightModel.params;
    p.wing = {0.0, 0.3, 6.0, 8.0, 4.5, 0.3, 6.0, 8.0, 0.15, {}};
    p.verticalTail = {0.4, 0.0, 0.6, 2.4, 2.4, 0.0, 0.6, 2.4, 0.02, {}};
    EstimateAirframeInertia();
    const double m = p.emptyMass;
    double mass = 0.8 * m;
    double firstX = 0.15 * m * 7.0 + 0.02 * m * centroidOf(p.horizontalTail).x + 0.02 * m * 1.5 + 0.35 * m * 6.5 +
                    0.26 * m * 4.0;
    double firstZ = 0.15 * m * 0.3 + 0.02 * m * -0.1 + 0.02 * m * 1.4;
    EXPECT_NEAR(p.emptyCentreOfGravity.x, firstX / mass * m / mass, 1e-12);
    EXPECT_NEAR(p.emptyCentreOfGravity.z, firstZ / mass * m / mass, 1e-12);
}

}  // namespace
