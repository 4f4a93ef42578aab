/*
 * Estimates the empty airframe's mass properties once from the variant's records. Each of the four
 * structural components (wing, horizontal tail, body, fin) and each engine gets a mass (its share
 * of the empty mass), a position and an inertia about its own centre, worked in pounds and inches
 * and then converted. EstimateAirframeInertia writes each part's inertia back into its record,
 * then sums all parts about the origin and moves the sum to the common centre of gravity. The
 * per-panel helpers share the Panel record from panelOf, so a panel's chords and centroid are
 * computed once.
 */
#include "flight/fminertia.h"

#include <algorithm>
#include <cmath>

#include "flight/fmodel.h"

namespace {

constexpr double POUNDS_PER_KG = 2.2;
constexpr double INCHES_PER_METRE = 39.37;
constexpr double KG_M2_PER_LB_IN2 = 0.000292638;
constexpr double PI = 3.141592653589793;

// One mass item of the sum: mass in kg, position in m, inertia in kg m2 about its own centre.
struct Component {
    double mass;      // kg
    Vector3 position; // m
    Vector3 inertia;  // kg m2 about its own centre
};

// The panel's chords and spanwise centroid from its root (inches).
struct Panel {
    double cr, ct, yc;
};

// Chords are leading minus trailing x, so x grows forward. The centroid is h/3 (1 + 2 taper)/(1 +
// taper): root chord 2 m (78.74 in), tip 1 m, span 5 m gives taper 0.5 and yc 196.85/3 x 2/1.5 ≈
// 87.5 in.
Panel panelOf(const SurfacePlanform& s) {
    Panel p;
    p.cr = (s.rootLeadingX - s.rootTrailingX) * INCHES_PER_METRE;
    p.ct = (s.tipLeadingX - s.tipTrailingX) * INCHES_PER_METRE;
    double taper = p.ct / p.cr;
    p.yc = (s.tipSpan - s.rootSpan) * INCHES_PER_METRE / 3.0 * (1.0 + 2.0 * taper) / (1.0 + taper);
    return p;
}

// x of the panel's area centroid (m).
double chordwiseCentroid(const SurfacePlanform& s) {
    double cr = s.rootLeadingX - s.rootTrailingX;
    double ct = s.tipLeadingX - s.tipTrailingX;
    double taper = ct / cr;
    double m = (s.rootLeadingX - s.tipLeadingX) / cr;
    // The x offset of the tip's leading edge, as a fraction m of the root chord, shifts the
    // centroid of a swept panel aft of the unswept one.
    return s.rootLeadingX - cr / 3.0 * (m + taper + (1.0 + m * taper) / (1.0 + taper));
}

// Chordwise inertia of a panel of W pounds (lb in2).
double chordwiseInertia(const SurfacePlanform& s, const Panel& p, double weight, double k) {
    double d = (s.rootLeadingX - s.tipLeadingX) * INCHES_PER_METRE;
    // The three chordwise stations, sorted so the formulas see them in increasing order whichever
    // of root chord and tip edges lies furthest aft.
    double o[3] = {p.cr, d, d + p.ct};
    std::sort(o, o + 3);
    double s1 = o[0], s2 = o[1], s3 = o[2];
    double dd = 2.0 * weight / (s3 + s2 - s1);
    double f = dd * (s2 * s2 - s1 * s1 + s2 * s3 + s3 * s3) / 6.0;
    double g = s2 * s2 * s2 - s1 * s1 * s1 + s2 * s3 * s3 + s2 * s2 * s3 + s3 * s3 * s3;
    // k scales the result; subtracting f squared over the weight has the form of the parallel-axis
    // shift to the panel's own centroid.
    return k * (dd * g / 12.0 - f * f / weight);
}

double quadratic(double a, double b, double c, double x) { return a * x * x + b * x + c; }

// Spanwise inertia of both halves of the wing or the horizontal tail (lb in2).
double spanwiseInertia(const SurfacePlanform& s, const Panel& p, double weight, double a, double b, double c) {
    // tipSpan is measured from the centreline, so doubling it spans both halves of the surface.
    double span = 2.0 * s.tipSpan * INCHES_PER_METRE;
    double x = 6.0 * p.yc * (p.cr + p.ct) / (span * (p.cr + 2.0 * p.ct));
    return weight * span * span * quadratic(a, b, c, x) * (p.cr + 3.0 * p.ct) / (p.cr + p.ct) / 24.0;
}

double finSpanwiseInertia(const SurfacePlanform& s, const Panel& p, double weight) {
    // The fin has a single panel, so its height is tipSpan alone.
    double h = s.tipSpan * INCHES_PER_METRE;
    double x = 3.0 * p.yc * (p.cr + p.ct) / (h * (p.cr + 2.0 * p.ct));
    double sum = p.cr + p.ct;
    return weight * h * h * quadratic(0.0, 2.3625, -1.1444, x) * (1.0 + 2.0 * p.cr * p.ct / (sum * sum)) / 18.0;
}

Vector3 toKgM2(double x, double y, double z) {
    return {x * KG_M2_PER_LB_IN2, y * KG_M2_PER_LB_IN2, z * KG_M2_PER_LB_IN2};
}

}  // namespace

void EstimateAirframeInertia() {
    FlightModelParameters& p = FlightModel.params;
    const double empty = p.emptyMass;
    // Converts a share of the empty mass into pounds for the formulas, which are written in pounds
    // and inches.
    auto pounds = [&](double share) { return share * empty * POUNDS_PER_KG; };
    // Four structural parts plus one per engine; engineCount must not exceed FM_ENGINES.
    Component parts[4 + FM_ENGINES];
    int count = 0;

    // Wing and horizontal tail: spanwise about x, chordwise about y, their
    // sum about z.
    struct Lifting {
        SurfacePlanform* s;
        double k, a, b, c;
    };
    // Per surface: the chordwise factor k and the coefficients of the spanwise quadratic.
    const Lifting lifting[] = {{&p.wing, 0.703, 0.875, -0.775, 0.7788}, {&p.horizontalTail, 0.771, 0.0, 2.14, -1.182}};
    for (int i = 0; i < 2; ++i) {
        SurfacePlanform& s = *lifting[i].s;
        Panel panel = panelOf(s);
        double weight = pounds(s.massFactor);
        double span = spanwiseInertia(s, panel, weight, lifting[i].a, lifting[i].b, lifting[i].c);
        double chord = chordwiseInertia(s, panel, weight, lifting[i].k);
        s.componentInertia = toKgM2(span, chord, span + chord);
        parts[count++] = {s.massFactor * empty, {chordwiseCentroid(s), 0.0, s.rootZ}, s.componentInertia};
        // The body is estimated inside the wing pass, but it is appended after the tail, so the
        // parts run wing, tail, body, fin, then engines.
        if (i == 0) {
            // The body, in the order of the estimate: roll from the two
            // fuselage shares; pitch and yaw from the mass centre's offset.
            const BodyShape& body = p.body;
            double wb = pounds(body.massFactor), we = pounds(p.contentsMassFactor);
            double d = 2.0 * body.radius * INCHES_PER_METRE;
            double roll = (we + wb) * quadratic(0.0, 0.1875, 0.0625, wb * std::sqrt(d) / (we + wb)) *
                          (d / 1.414) * (d / 1.414) / 4.0;
            double length = body.afterbodyLength * INCHES_PER_METRE;
            double centre = body.massCentreX * INCHES_PER_METRE;
            double x = 2.0 * std::fabs(length / 2.0 - centre) / length;
            double pitch = (wb + we) * quadratic(0.0, -1.128, 0.99, x) * (PI * d * length / 1.414) *
                           (length / d + 3.0 * d / (2.0 * length)) / 37.68;
            p.bodyInertia = toKgM2(roll, pitch, pitch);
        }
    }
    const BodyShape& body = p.body;
    // The body carries both its own share and the contents' share of the empty mass, placed at its
    // mass centre on the axis.
    parts[count++] = {(body.massFactor + p.contentsMassFactor) * empty, {body.massCentreX, 0.0, 0.0}, p.bodyInertia};

    // The fin: spanwise about x, chordwise about z, their sum about y; its
    // centroid sits at its span coordinate.
    {
        SurfacePlanform& s = p.verticalTail;
        Panel panel = panelOf(s);
        double weight = pounds(s.massFactor);
        double span = finSpanwiseInertia(s, panel, weight);
        double chord = chordwiseInertia(s, panel, weight, 0.771);
        s.componentInertia = toKgM2(span, span + chord, chord);
        parts[count++] = {s.massFactor * empty,
                          {chordwiseCentroid(s), 0.0, s.rootSpan + panel.yc / INCHES_PER_METRE},
                          s.componentInertia};
    }
    for (int i = 0; i < p.engineCount; ++i) {
        EngineParameters& e = p.engines[i];
        double weight = pounds(e.massShare);
        double d = e.diameter * INCHES_PER_METRE, l = e.length * INCHES_PER_METRE;
        // Roll inertia of the engine as a solid cylinder of diameter d; pitch and yaw share one
        // value from the diameter and length.
        double roll = 0.083 * weight * d * d;
        double pitch = 0.061 * (0.75 * weight * d * d + weight * l * l);
        e.inertia = toKgM2(roll, pitch, pitch);
        parts[count++] = {e.massShare * empty, e.massPosition, e.inertia};
    }

    // Sums about the origin; the engines' y enters the first moments as |y|,
    // so the roll and yaw inertias lose (sum of m |y|)^2 / M.
    double total = 0.0;
    Vector3 first = {0.0, 0.0, 0.0}, signedFirst = {0.0, 0.0, 0.0}, second = {0.0, 0.0, 0.0};
    for (int i = 0; i < count; ++i) {
        const Component& c = parts[i];
        const Vector3& r = c.position;
        total += c.mass;
        first.x += c.mass * r.x;
        first.y += c.mass * std::fabs(r.y);
        first.z += c.mass * r.z;
        signedFirst.x += c.mass * r.x;
        signedFirst.y += c.mass * r.y;
        signedFirst.z += c.mass * r.z;
        second.x += c.inertia.x + c.mass * (r.y * r.y + r.z * r.z);
        second.y += c.inertia.y + c.mass * (r.z * r.z + r.x * r.x);
        second.z += c.inertia.z + c.mass * (r.x * r.x + r.y * r.y);
    }
    // scale is 1 when the component shares sum to 1; with shares summing to 0.9 the sums are
    // stretched by 1/0.9 ≈ 1.11 to the empty mass.
    double scale = empty / total;
    // The second moments about the origin less first moment squared over total mass give the
    // inertia about the common centre.
    p.emptyInertia = {(second.x - (first.y * first.y + first.z * first.z) / total) * scale,
                      (second.y - (first.x * first.x + first.z * first.z) / total) * scale,
                      (second.z - (first.x * first.x + first.y * first.y) / total) * scale};
    p.emptyCentreOfGravity = {signedFirst.x / total * scale, signedFirst.y / total * scale,
                              signedFirst.z / total * scale};
}
