/*
 * Estimates surface and body geometry, flow angles, and stability and control derivatives from
 * planform, body and scalar parameters, writing every result into the shared flight-model
 * workspace. Two variants exist side by side. The fuller one (BuildAeroGeometry, UpdateFlowAngles,
 * EstimateAeroDerivatives) covers wing, tails and body; the seat one (BuildSeatGeometry,
 * UpdateSeatFlowAngles, EstimateSeatDerivatives) covers the wing alone. Geometry must be built
 * before flow angles, which read the aerodynamic-centre positions, and flow angles before
 * derivatives, which read the angle of attack and, through WingBodyLift, the wing angle;
 * UpdatePitchRateAuthority then reads the 1g lift and lift limits the derivatives left. Empirical
 * charts are flat tables read by LookupChart2 and LookupChart3 with linear interpolation and
 * extrapolation, and the stall flag WingBodyLift sets feeds the aerodynamic-centre fraction of the
 * next geometry build.
 */
#include "flight/aeroest.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "core/vecmath.h"

namespace {

// Every function below reads and writes the shared workspace through this alias, so the order in
// which callers run them decides which values each one sees.
FlightModelWorkspace& w = FlightModel;

constexpr double PI = 3.141592653589793;
constexpr double DEGREES = 57.29577951;           // per radian
constexpr double ALPHA_FOR_DOWNWASH = 0.4363323;  // 25 degrees
// The compressibility factor at Mach 0.99, sqrt(1 - 0.99^2).
const double BETA_FLOOR = std::sqrt(1.0 - 0.99 * 0.99);

// Every chart is checked where it is defined: 2 or more breakpoints an axis,
// one value a grid point, at most 256 values (the positions are 8-bit).
template <std::size_t N1, std::size_t N2, std::size_t N>
constexpr ChartTable2 chart2(const double (&x1)[N1], const double (&x2)[N2], const double (&v)[N]) {
    static_assert(N1 >= 2 && N2 >= 2, "a chart axis needs two breakpoints");
    static_assert(N == N1 * N2, "one value a grid point");
    static_assert(N <= 256, "a chart holds at most 256 values");
    // Each axis count fits its 8-bit field: N1 times N2 is at most 256 and each factor is at least
    // 2, so neither axis exceeds 128 breakpoints.
    return {std::uint8_t(N1), std::uint8_t(N2), x1, x2, v};
}
template <std::size_t N1, std::size_t N2, std::size_t N3, std::size_t N>
constexpr ChartTable3 chart3(const double (&x1)[N1], const double (&x2)[N2], const double (&x3)[N3],
                             const double (&v)[N]) {
    static_assert(N1 >= 2 && N2 >= 2 && N3 >= 2, "a chart axis needs two breakpoints");
    static_assert(N == N1 * N2 * N3, "one value a grid point");
    static_assert(N <= 256, "a chart holds at most 256 values");
    return {std::uint8_t(N1), std::uint8_t(N2), std::uint8_t(N3), x1, x2, x3, v};
}

// Roll control by a wing control: the cubic and square coefficients of the
// spanwise moment integral, by sweep, beta A and taper.
constexpr double ROLL_CONTROL_SWEEP[] = {-0.69102, 0.0, 0.69102, 1.03653};
constexpr double ROLL_CONTROL_BETA_A[] = {2.0, 4.0, 8.0};
constexpr double ROLL_CONTROL_TAPER[] = {0.0, 0.5};
// Values run sweep fastest, then beta A, then taper: each line of 12 is one taper, in three groups
// of four sweeps. The sweep axis is in radians, since rollControlCoefficients passes an arc
// tangent without converting it.
constexpr double ROLL_CONTROL_CUBIC[] = {
    -0.21, -0.24, -0.28, -0.2,   -0.43, -0.46, -0.56, -0.55,  -0.71, -0.74, -1.02, -1.07,
    -0.22, -0.24, -0.27, -0.26,  -0.24, -0.36, -0.41, -0.46,  -0.12, -0.58, -0.73, -0.75,
};
constexpr double ROLL_CONTROL_SQUARE[] = {
    0.45, 0.52, 0.56, 0.46,  0.8, 0.91, 1.0, 0.92,   1.2, 1.37, 1.63, 1.56,
    0.51, 0.55, 0.58, 0.54,  0.72, 0.9, 0.92, 0.89,  0.8, 1.39, 1.46, 1.3,
};

// Roll damping parameter beta Clp, by compressible sweep (degrees), beta A
// and taper.
constexpr double ROLL_DAMPING_SWEEP[] = {-20.0, 0.0, 20.0, 40.0, 60.0};
constexpr double ROLL_DAMPING_BETA_A[] = {1.5, 3.5, 6.0, 10.0};
constexpr double ROLL_DAMPING_TAPER[] = {0.0, 0.25, 0.5};
// Sweep varies fastest: each row is one beta A with five sweeps, four rows make one taper, and the
// three blocks are tapers 0, 0.25 and 0.5, 60 values in all.
constexpr double ROLL_DAMPING[] = {
    -0.13, -0.13, -0.13, -0.13, -0.12,
    -0.25, -0.255, -0.25, -0.235, -0.2,
    -0.36, -0.365, -0.355, -0.32, -0.26,
    -0.48, -0.49, -0.475, -0.42, -0.31,
    -0.135, -0.135, -0.135, -0.13, -0.12,
    -0.265, -0.27, -0.265, -0.245, -0.205,
    -0.38, -0.385, -0.375, -0.34, -0.27,
    -0.51, -0.52, -0.505, -0.44, -0.325,
    -0.14, -0.14, -0.14, -0.135, -0.125,
    -0.275, -0.28, -0.275, -0.255, -0.21,
    -0.395, -0.4, -0.39, -0.35, -0.275,
    -0.525, -0.535, -0.52, -0.455, -0.335,
};

// Dihedral effect per unit lift coefficient from sweep (per degree), by
// half-chord sweep, aspect ratio and taper.
constexpr double SWEEP_ROLL_SWEEP[] = {-0.349, 0.349, 0.698, 0.873, 1.047};
constexpr double SWEEP_ROLL_ASPECT[] = {1.0, 2.0, 4.0, 8.0};
constexpr double SWEEP_ROLL_TAPER[] = {0.0, 0.5, 1.0};
// Same layout as the roll-damping chart, 5 sweeps by 4 aspect ratios by 3 tapers; the sweep axis
// is in radians because EstimateAeroDerivatives passes the half-chord sweep unconverted.
constexpr double SWEEP_ROLL[] = {
    0.0011, -0.0011, -0.0024, -0.003, -0.0038,
    0.0014, -0.0014, -0.003, -0.0039, -0.0052,
    0.0017, -0.0017, -0.0037, -0.0051, -0.0072,
    0.0019, -0.0019, -0.0044, -0.0063, -0.01,
    0.001045, -0.001045, -0.00228, -0.00285, -0.00361,
    0.00133, -0.00133, -0.00285, -0.003705, -0.00494,
    0.001615, -0.001615, -0.003515, -0.004845, -0.00684,
    0.001805, -0.001805, -0.00418, -0.005985, -0.0095,
    0.00099, -0.00099, -0.00216, -0.0027, -0.00342,
    0.00126, -0.00126, -0.0027, -0.00351, -0.00468,
    0.00153, -0.00153, -0.00333, -0.00459, -0.00648,
    0.00171, -0.00171, -0.00396, -0.00567, -0.009,
};

// Dihedral effect per unit lift coefficient from aspect ratio (per degree).
constexpr double ASPECT_ROLL_ASPECT[] = {1.0, 2.0, 4.0, 8.0};
constexpr double ASPECT_ROLL_TAPER[] = {0.0, 0.5, 1.0};
constexpr double ASPECT_ROLL[] = {
    -0.0057, -0.0023, -0.0005, 0.0005,
    -0.008, -0.004, -0.0014, -0.0002,
    -0.0112, -0.006, -0.0026, -0.0009,
};

// Dihedral effect per degree of dihedral (per degree squared), by aspect
// ratio, half-chord sweep and taper.
constexpr double DIHEDRAL_ROLL_ASPECT[] = {0.0, 2.0, 4.0, 6.0, 8.0};
constexpr double DIHEDRAL_ROLL_SWEEP[] = {0.0, 0.698, 1.047};
constexpr double DIHEDRAL_ROLL_TAPER[] = {0.0, 0.5, 1.0};
// Aspect ratio varies fastest here, then sweep in radians, then taper, so its lookup passes aspect
// ratio before sweep, unlike SweepRollChart.
constexpr double DIHEDRAL_ROLL[] = {
    0.0, -9e-05, -0.000135, -0.000165, -0.00019,
    0.0, -9.9e-05, -0.0001485, -0.0001815, -0.000209,
    0.0, -0.000108, -0.000162, -0.000198, -0.000228,
    0.0, -9.9e-05, -0.0001485, -0.0001815, -0.000209,
    0.0, -0.0001089, -0.0001634, -0.0001997, -0.0002299,
    0.0, -0.0001188, -0.0001782, -0.0002178, -0.0002508,
    0.0, -0.0001006, -0.0001509, -0.0001845, -0.0002124,
    0.0, -0.0001107, -0.000166, -0.0002029, -0.0002337,
    0.0, -0.0001207, -0.0001811, -0.0002214, -0.0002549,
};

// Compressibility corrections of the sweep and the dihedral terms.
constexpr double SWEEP_MACH_MACH[] = {0.0, 0.4, 0.6, 0.8, 0.9};
constexpr double SWEEP_MACH_ASPECT[] = {2.0, 4.0, 6.0, 8.0, 10.0};
// Each row is one aspect ratio (A / cos H in the caller), each column a Mach number normal to the
// half-chord sweep (M cos H).
constexpr double SWEEP_MACH[] = {
    1.0, 1.0, 1.0, 1.0, 0.99,
    1.0, 1.02, 1.06, 1.09, 1.1,
    1.0, 1.04, 1.12, 1.25, 1.33,
    1.0, 1.07, 1.18, 1.4, 1.57,
    1.0, 1.09, 1.24, 1.55, 1.84,
};
constexpr double DIHEDRAL_MACH_MACH[] = {0.0, 0.2, 0.4, 0.6, 0.8, 0.95};
constexpr double DIHEDRAL_MACH_ASPECT[] = {2.0, 10.0};
constexpr double DIHEDRAL_MACH[] = {
    1.0, 1.005, 1.01, 1.02, 1.035, 1.06,
    1.0, 1.015, 1.06, 1.145, 1.325, 1.64,
};

// The fuselage's correction of the sweep term, by the length ahead of the
// wing over the span and A / cos H.
constexpr double FUSELAGE_ROLL_LENGTH[] = {0.0, 0.4, 0.8, 1.2, 1.6};
constexpr double FUSELAGE_ROLL_ASPECT[] = {0.0, 4.5, 5.0, 6.0, 8.0};
// Each row is one A / cos H and each column one length-over-span; a value of 1 leaves the sweep
// term unchanged.
constexpr double FUSELAGE_ROLL[] = {
    1.0, 1.0, 1.0, 1.0, 1.0,
    1.0, 1.0, 1.0, 0.98, 0.91,
    1.0, 1.0, 1.0, 0.94, 0.83,
    1.0, 1.0, 0.94, 0.83, 0.69,
    1.0, 0.96, 0.87, 0.75, 0.59,
};

// Induced drag of a part-span flap, by its outer and inner span fractions and
// the aspect ratio.
constexpr double FLAP_INDUCED_OUTER[] = {0.4, 0.6, 0.8, 0.9, 1.0};
constexpr double FLAP_INDUCED_INNER[] = {0.0, 0.1, 0.2, 0.4, 0.6};
constexpr double FLAP_INDUCED_ASPECT[] = {4.0, 6.0, 12.0};
// Outer span fraction varies fastest, then inner, then aspect ratio: three blocks of five rows for
// aspect ratios 4, 6 and 12.
constexpr double FLAP_INDUCED[] = {
    0.95, 0.39, 0.11, 0.05, 0.0,
    1.2, 0.64, 0.36, 0.3, 0.25,
    1.55, 0.99, 0.71, 0.65, 0.6,
    2.55, 1.99, 1.71, 1.65, 1.6,
    3.75, 3.19, 2.91, 2.85, 2.8,
    1.0925, 0.4485, 0.1265, 0.0575, 0.0,
    1.38, 0.736, 0.414, 0.345, 0.2875,
    1.7825, 1.1385, 0.8165, 0.7475, 0.69,
    2.9325, 2.2885, 1.9665, 1.8975, 1.84,
    4.0, 3.6685, 3.3465, 3.2775, 3.22,
    1.3585, 0.5577, 0.1573, 0.0715, 0.0,
    1.716, 0.9152, 0.5148, 0.429, 0.3575,
    2.2165, 1.4157, 1.0153, 0.9295, 0.858,
    3.6465, 2.8457, 2.4453, 2.3595, 2.288,
    4.0, 4.0, 4.0, 4.0, 4.0,
};

// Profile drag of a plain flap, by chord ratio and deflection (degrees).
constexpr double FLAP_PROFILE_CHORD[] = {0.0, 0.16, 0.26, 0.32, 0.38};
constexpr double FLAP_PROFILE_DEGREES[] = {0.0, 20.0, 30.0, 40.0, 50.0, 60.0, 75.0};
// One row per deflection with five chord ratios each; FlapDragIncrement converts the flap angle
// from radians to degrees for this axis.
constexpr double FLAP_PROFILE[] = {
    0.0, 0.0, 0.0, 0.0, 0.0,
    0.0, 0.015, 0.028, 0.039, 0.053,
    0.0, 0.033, 0.062, 0.088, 0.13,
    0.0, 0.054, 0.104, 0.15, 0.21,
    0.0, 0.08, 0.15, 0.22, 0.28,
    0.0, 0.107, 0.208, 0.28, 0.28,
    0.0, 0.15, 0.28, 0.28, 0.28,
};

// The interval of an axis an input falls in: the last one whose start is not
// above the input, the first one below the first breakpoint.
int interval(const double* x, int n, double input) {
    // Starts at the last interval and walks down, so an input above the last breakpoint stays in
    // it. With the flap degree axis and 45, i starts at 5 (60 > 45), drops to 4 (50 > 45) and
    // stops at 3 (40 is not above 45).
    int i = n - 2;
    while (i > 0 && x[i] > input) --i;
    return i;
}

// Outside the axis this falls below 0 or above 1, so lookups extrapolate linearly rather than
// clamp: on the flap degree axis, 90 gives i = 5 and (90 - 60) / 15 = 2. Breakpoints must strictly
// increase or this divides by zero.
double fraction(const double* x, int i, double input) { return (input - x[i]) / (x[i + 1] - x[i]); }

double lerp(double a, double b, double t) { return a + t * (b - a); }

double chordAt(const SurfacePlanform& s, double station) {
    // A chord is leading X minus trailing X, so the leading edge must lie at the larger X for a
    // positive chord; the station is interpolated between rootSpan and tipSpan and extrapolated
    // outside them.
    double cr = s.rootLeadingX - s.rootTrailingX;
    double ct = s.tipLeadingX - s.tipTrailingX;
    return cr + (ct - cr) * (station - s.rootSpan) / (s.tipSpan - s.rootSpan);
}

// The planform carried in to the plane of symmetry along both edges.
SurfacePlanform extendedToRoot(const SurfacePlanform& s) {
    SurfacePlanform e = s;
    // Scales each edge's root-to-tip offset by tipSpan over the span difference: root at 1 and tip
    // at 5 give k = 1.25, carrying each root point a quarter further along its edge to station 0.
    // rootZ is kept.
    double k = s.tipSpan / (s.tipSpan - s.rootSpan);
    e.rootTrailingX = s.tipTrailingX + (s.rootTrailingX - s.tipTrailingX) * k;
    e.rootLeadingX = s.tipLeadingX + (s.rootLeadingX - s.tipLeadingX) * k;
    e.rootSpan = 0.0;
    return e;
}

ControlGeometry controlGeometry(const SurfacePlanform& s, const ControlSpan& c) {
    // The chord ratio is the mean of the control chord over the local surface chord at its inner
    // and outer stations; ratios of 0.3 and 0.2 give 0.25.
    return {0.5 * (c.innerChord / chordAt(s, c.innerStation) + c.outerChord / chordAt(s, c.outerStation))};
}

// The chord fraction of the aerodynamic centres: a quarter chord subsonic,
// moving aft through the transonic range, 35 per cent in the stall.
double aeroCentreFraction() {
    // The flag is the one WingBodyLift last left, so a stall it finds moves the aerodynamic
    // centres only at the geometry build after it.
    if (w.fm.systemFlags & FM_SYSTEM_STALL) return 0.35;
    double mach = w.fm.mach;
    if (mach < 0.95) return 0.25;
    // A straight ramp from 0.25 at Mach 0.95 to 0.40 at Mach 1.05 that meets both neighbouring
    // cases; Mach 1.0 gives 0.325.
    if (mach <= 1.05) return 0.25 + 1.5 * (mach - 0.95);
    return 0.40;
}

// The angles of a planform depend on its record alone: each surface keeps
// the last record it saw and its angles, so the arc tangents are taken again
// only when the record changes (a new variant).
struct PlanformAngles {
    // The eight planform numbers the stored angles were computed from, compared bitwise.
    double record[8];
    // False until the first computation, as the namespace-scope memos below are zero-initialised.
    bool valid;
    double leadingEdgeSweep, halfChordSweep, quarterChordSweep, dihedral;
};
// One memo each for wing, horizontal tail and fin; BuildSeatGeometry shares the wing memo with
// BuildAeroGeometry.
PlanformAngles wingAngles, tailAngles, finAngles;

const PlanformAngles& anglesOf(const SurfacePlanform& s, PlanformAngles& memo) {
    const double record[8] = {s.rootSpan, s.rootZ, s.rootTrailingX, s.rootLeadingX,
                              s.tipSpan,  s.tipZ,  s.tipTrailingX,  s.tipLeadingX};
    // memcmp compares bits, so any change, even 0.0 to -0.0, forces a recomputation, while an
    // unchanged record costs no arc tangents.
    if (memo.valid && std::memcmp(memo.record, record, sizeof record) == 0) return memo;
    std::memcpy(memo.record, record, sizeof record);
    double cr = s.rootLeadingX - s.rootTrailingX;
    double ct = s.tipLeadingX - s.tipTrailingX;
    double span = std::fabs(s.tipSpan - s.rootSpan);
    // The sweep of the line at chord fraction f from the leading edge.
    auto sweepAt = [&](double f) { return std::atan2((s.rootLeadingX - f * cr) - (s.tipLeadingX - f * ct), span); };
    // A sweep is positive when the line's root point lies at a larger X than its tip point; span
    // is a magnitude, so a surface whose tip station is below its root station is handled alike.
    memo.leadingEdgeSweep = sweepAt(0.0);
    memo.halfChordSweep = sweepAt(0.5);
    memo.quarterChordSweep = sweepAt(0.25);
    // Positive when tipZ is below rootZ.
    memo.dihedral = std::atan2(s.rootZ - s.tipZ, span);
    memo.valid = true;
    return memo;
}

SurfaceGeometry surfaceGeometry(const SurfacePlanform& s, double sectionLiftSlope, double f, PlanformAngles& memo) {
    SurfaceGeometry g{};
    double cr = s.rootLeadingX - s.rootTrailingX;
    double ct = s.tipLeadingX - s.tipTrailingX;
    double span = std::fabs(s.tipSpan - s.rootSpan);
    // The trapezoid area of one half; area, span and the aerodynamic centre describe a single half
    // until doubleBothHalves runs.
    double area = span * 0.5 * (cr + ct);
    g.sectionLiftSlope = sectionLiftSlope;
    g.area = area;
    g.span = span;
    g.meanChord = 0.5 * (cr + ct);
    // Equals (2 span)² / (2 area), the aspect ratio of both halves together, because area is span
    // times mean chord; doubling area and span later leaves it right.
    g.aspectRatio = 2.0 * area / (g.meanChord * g.meanChord);
    g.taperRatio = ct / cr;
    const PlanformAngles& angles = anglesOf(s, memo);
    g.leadingEdgeSweep = angles.leadingEdgeSweep;
    g.halfChordSweep = angles.halfChordSweep;
    g.quarterChordSweep = angles.quarterChordSweep;
    g.dihedral = angles.dihedral;
    double pr = s.rootLeadingX - f * cr;
    double pt = s.tipLeadingX - f * ct;
    // The chord-weighted mean X of the line at fraction f: the span integral of two linear
    // functions, span / 6 (2 cr pr + cr pt + ct pr + 2 ct pt), over area. A rectangle with chords
    // 2, position 5 and span 4 gives 4 / 48 × 60 = 5.
    g.aeroCentreX = span / (6.0 * area) * (2.0 * cr * pr + cr * pt + ct * pr + 2.0 * ct * pt);
    return g;
}

// Chord, aspect ratio and aerodynamic centre already hold for the whole surface, so only area and
// span change.
void doubleBothHalves(SurfaceGeometry& g) {
    g.area *= 2.0;
    g.span *= 2.0;
}

// Shared by both variants' flow angles once the angle of attack is known.
void finishFlowAngles(double alpha) {
    FlightModelState& fm = w.fm;
    const Vector3& v = fm.bodyVelocity;
    const Vector3& a = fm.bodyAcceleration;
    fm.angleOfAttack = alpha;
    double plane = v.x * v.x + v.z * v.z;
    // The time derivative of atan2(v.z, v.x), taken as zero when the velocity has no component in
    // that plane.
    w.alphaRate = plane > 0.0 ? (v.x * a.z - v.z * a.x) / plane : 0.0;
    double ratio = v.y / fm.trueAirspeed;
    // Rounding can push the ratio just past ±1, where asin is undefined; both callers pass here
    // only after tooSlowForFlowAngles found trueAirspeed above 1, so the division is defined.
    ClampDouble(ratio, -1.0, 1.0);
    fm.sideslip = std::asin(ratio);
}

bool tooSlowForFlowAngles() {
    // At a true airspeed of 1 or less every flow angle and the alpha rate are zeroed and the
    // caller skips its update; above it nothing is touched.
    if (w.fm.trueAirspeed > 1.0) return false;
    w.fm.angleOfAttack = 0.0;
    w.fm.sideslip = 0.0;
    w.alphaRate = 0.0;
    w.wingAlpha = 0.0;
    w.tailAlpha = 0.0;
    return true;
}

double pitchDampingWingTerm(const SurfaceGeometry& wing, double mach, double lw, double c) {
    double sweep = wing.quarterChordSweep;
    double cosL = std::cos(sweep);
    // The compressibility factor normal to the quarter-chord sweep; without a positive value the
    // wing term is dropped. For any Mach from 0 to 0.9, the cap EstimateAeroDerivatives applies,
    // it stays at least 0.19.
    double b2 = 1.0 - mach * mach * cosL * cosL;
    if (b2 <= 0.0) return 0.0;
    double b = std::sqrt(b2);
    double a = wing.aspectRatio;
    double x = lw / c;
    double tan2 = std::tan(sweep) * std::tan(sweep);
    double a3t2 = a * a * a * tan2;
    // The incompressible term in x = lw / c, times a sweep factor divided by its own value at b =
    // 1, so at Mach 0 that scaling is exactly 1.
    return -0.7 * wing.sectionLiftSlope * cosL * a * (2.0 * x * x + 0.5 * x) / (a + 2.0 * cosL) *
           (a3t2 / (a * b + 6.0 * cosL) + 3.0 / b) / (a3t2 / (a + 6.0 * cosL) + 3.0);
}

double rollDampingOf(const SurfaceGeometry& wing, double zr, double b, double mach) {
    double beta = DividingCompressibilityFactor(mach);
    // atan(tan Λ / β) in degrees, as the damping chart's sweep axis is in degrees.
    double sweep = std::atan2(std::tan(wing.quarterChordSweep), beta) * DEGREES;
    double sinG = std::sin(wing.dihedral);
    double z = zr / b;
    // The chart gives beta Clp, hence the division by beta; the last factor corrects for the
    // root's vertical offset zr / b with dihedral and is 1 at zero dihedral.
    return LookupChart3(RollDampingChart, sweep, beta * wing.aspectRatio, wing.taperRatio) / beta *
           (1.0 - 4.0 * z * sinG + 3.0 * (2.0 * z) * (2.0 * z) * sinG * sinG);
}

// The roll-control charts' two coefficients of a wing at a Mach number; the
// aileron and the flaperon share them.
struct RollControlCoefficients {
    double cubic, square, beta;
};

RollControlCoefficients rollControlCoefficients(const SurfaceGeometry& wing, double mach) {
    double beta = DividingCompressibilityFactor(mach);
    double sweep = std::atan2(std::tan(wing.quarterChordSweep), beta);
    double betaA = beta * wing.aspectRatio;
    return {LookupChart3(RollControlCubicChart, sweep, betaA, wing.taperRatio),
            LookupChart3(RollControlSquareChart, sweep, betaA, wing.taperRatio), beta};
}

double rollControlOf(const RollControlCoefficients& k, const SurfaceGeometry& wing, const ControlGeometry& control,
                     const ControlSpan& span) {
    double half = wing.span / 2.0;
    // Stations as fractions of the semispan, so wing.span must already be the doubled whole span.
    double outer = span.outerStation / half, inner = span.innerStation / half;
    auto g = [&](double eta) { return k.cubic * eta * eta * eta + k.square * eta * eta; };
    // With cubic -0.24 and square 0.52, outer 1 and inner 0.5 give g(1) = 0.28 and g(0.5) = 0.10,
    // a difference of 0.18 before effectiveness, sign and beta apply.
    return -PlainFlapEffectiveness(control.chordRatio) * (g(outer) - g(inner)) / k.beta;
}

}  // namespace

// The axis order given to each chart fixes its lookup's argument order and units; callers must
// pass inputs the same way.
const ChartTable3 RollControlCubicChart =
    chart3(ROLL_CONTROL_SWEEP, ROLL_CONTROL_BETA_A, ROLL_CONTROL_TAPER, ROLL_CONTROL_CUBIC);
const ChartTable3 RollControlSquareChart =
    chart3(ROLL_CONTROL_SWEEP, ROLL_CONTROL_BETA_A, ROLL_CONTROL_TAPER, ROLL_CONTROL_SQUARE);
const ChartTable3 RollDampingChart = chart3(ROLL_DAMPING_SWEEP, ROLL_DAMPING_BETA_A, ROLL_DAMPING_TAPER, ROLL_DAMPING);
const ChartTable3 SweepRollChart = chart3(SWEEP_ROLL_SWEEP, SWEEP_ROLL_ASPECT, SWEEP_ROLL_TAPER, SWEEP_ROLL);
const ChartTable2 AspectRollChart = chart2(ASPECT_ROLL_ASPECT, ASPECT_ROLL_TAPER, ASPECT_ROLL);
const ChartTable3 DihedralRollChart =
    chart3(DIHEDRAL_ROLL_ASPECT, DIHEDRAL_ROLL_SWEEP, DIHEDRAL_ROLL_TAPER, DIHEDRAL_ROLL);
const ChartTable2 SweepMachChart = chart2(SWEEP_MACH_MACH, SWEEP_MACH_ASPECT, SWEEP_MACH);
const ChartTable2 DihedralMachChart = chart2(DIHEDRAL_MACH_MACH, DIHEDRAL_MACH_ASPECT, DIHEDRAL_MACH);
const ChartTable2 FuselageRollChart = chart2(FUSELAGE_ROLL_LENGTH, FUSELAGE_ROLL_ASPECT, FUSELAGE_ROLL);
const ChartTable3 FlapInducedDragChart =
    chart3(FLAP_INDUCED_OUTER, FLAP_INDUCED_INNER, FLAP_INDUCED_ASPECT, FLAP_INDUCED);
const ChartTable2 FlapProfileDragChart = chart2(FLAP_PROFILE_CHORD, FLAP_PROFILE_DEGREES, FLAP_PROFILE);

double LookupChart2(const ChartTable2& c, double x1, double x2) {
    int i = interval(c.x1, c.n1, x1), j = interval(c.x2, c.n2, x2);
    double t1 = fraction(c.x1, i, x1), t2 = fraction(c.x2, j, x2);
    auto v = [&](int a, int b) { return c.values[b * c.n1 + a]; };
    // Bilinear: along x1 on both x2 lines, then along x2. Flap profile drag at chord 0.32 and 45
    // degrees gives i = 3, t1 = 0, j = 3, t2 = 0.5, so 0.15 + 0.5 × (0.22 - 0.15) = 0.185.
    return lerp(lerp(v(i, j), v(i + 1, j), t1), lerp(v(i, j + 1), v(i + 1, j + 1), t1), t2);
}

double LookupChart3(const ChartTable3& c, double x1, double x2, double x3) {
    int i = interval(c.x1, c.n1, x1), j = interval(c.x2, c.n2, x2), k = interval(c.x3, c.n3, x3);
    double t1 = fraction(c.x1, i, x1), t2 = fraction(c.x2, j, x2), t3 = fraction(c.x3, k, x3);
    auto v = [&](int a, int b, int d) { return c.values[(d * c.n2 + b) * c.n1 + a]; };
    auto plane = [&](int d) {
        return lerp(lerp(v(i, j, d), v(i + 1, j, d), t1), lerp(v(i, j + 1, d), v(i + 1, j + 1, d), t1), t2);
    };
    // Bilinear on the two neighbouring x3 planes, then linear between them.
    return lerp(plane(k), plane(k + 1), t3);
}

double CompressibilityFactor(double mach) {
    double m2 = mach * mach;
    return std::fabs(mach) <= 1.0 ? std::sqrt(1.0 - m2) : std::sqrt(m2 - 1.0);
}

double DividingCompressibilityFactor(double mach) {
    double beta = CompressibilityFactor(mach);
    // Floored at the Mach 0.99 value, about 0.141, so every division by this result stays finite
    // near Mach 1 from either side.
    return beta < BETA_FLOOR ? BETA_FLOOR : beta;
}

double HelmboldLiftSlope(const SurfaceGeometry& g, double mach) {
    double a = g.aspectRatio;
    double beta = DividingCompressibilityFactor(mach);
    double t = std::tan(g.halfChordSweep) / beta;
    // Aspect ratio 6, Mach 0 and no sweep give 2π × 6 / (2 + √40) ≈ 37.70 / 8.32 ≈ 4.53 per
    // radian; the stored sectionLiftSlope plays no part here.
    return 2.0 * PI * a / (2.0 + std::sqrt(a * beta * a * beta * (1.0 + t * t) + 4.0));
}

double WingLiftSlope(const SurfaceGeometry& g, double mach) { return HelmboldLiftSlope(g, mach >= 0.8 ? 0.8 : mach); }

// 0 at eta 0 and 1 at eta 1; taper 0.5 makes the exponent 1.46, and eta 0.5 then gives about 1 -
// 0.364 = 0.636.
double SpanFactor(double eta, double taper) { return 1.0 - PowChecked(1.0 - eta, 1.6 - 0.28 * taper); }

double ControlLiftEffectiveness(const SurfacePlanform& planform, const SurfaceGeometry& g, const ControlSpan& span,
                                const ControlGeometry& control, double mach) {
    double x = control.chordRatio;
    double section = 0.5 * (0.85 * x / 0.13 + 5.1) * PowChecked(2.0 * x, 0.53);
    // sin(acos(1 - x)) without the two trigonometric calls.
    double ratio = 1.0 + 0.15 * g.aspectRatio / std::sqrt(x * (2.0 - x));
    // The control's share of span loading, stations taken as fractions of tipSpan; a control from
    // station 0 to the tip gets 1.
    double share = SpanFactor(span.outerStation / planform.tipSpan, g.taperRatio) -
                   SpanFactor(span.innerStation / planform.tipSpan, g.taperRatio);
    // Scaled by the three-dimensional slope over the section slope the geometry builder stored (5,
    // 6 or 4).
    return HelmboldLiftSlope(g, mach) * section / g.sectionLiftSlope * ratio * share;
}

// Linear in chord ratio: 0.19 at 0.15, rising 0.84 per unit, so 0.25 gives 0.274.
double PlainFlapEffectiveness(double x) { return 4.0 * 0.21 * (x - 0.15) + 0.19; }

double RollControlPower(const SurfaceGeometry& wing, const ControlGeometry& control, const ControlSpan& span,
                        double mach) {
    // The same two steps EstimateAeroDerivatives runs, where the coefficients are computed once
    // for aileron and flaperon.
    return rollControlOf(rollControlCoefficients(wing, mach), wing, control, span);
}

double WaveDragRise(double mach) {
    const AeroScalars& a = w.params.aero;
    // When the end Mach is not above the start, these two returns cover every Mach number, so the
    // division below only runs over a positive width.
    if (mach <= a.waveDragStartMach) return 0.0;
    if (mach >= a.waveDragEndMach) return a.waveDragRise;
    double middle = 0.5 * (a.waveDragStartMach + a.waveDragEndMach);
    // A half sine from 0 at the start through half the rise at the midpoint to the full rise at
    // the end, continuous at both ends.
    return 0.5 * a.waveDragRise * (1.0 + std::sin(PI * (mach - middle) / (a.waveDragEndMach - a.waveDragStartMach)));
}

double WingBodyLift() {
    FlightModelState& fm = w.fm;
    const AeroDerivatives& d = w.derivatives;
    double local = w.wingAlpha;
    double cl = d.wingLiftSlope * local + d.zeroAlphaLift;
    // Cleared on each call and set again only when a limit below clips the lift, so the flag
    // reflects this call alone.
    fm.systemFlags &= static_cast<std::uint8_t>(~FM_SYSTEM_STALL);
    if (!(fm.statusFlags & FM_STATUS_ON_GROUND)) cl += d.liftRateCoefficient * w.alphaRate;
    if (cl > d.maxLift) {
        double a = w.wingGeometry.aspectRatio;
        // Above aspect ratio 4 the post-stall peak falls as 4 / A, half of maxLift at A = 8, and
        // then fades with the cosine of the wing angle.
        double peak = a >= 4.0 ? d.maxLift * 4.0 / a : d.maxLift;
        cl = peak * std::cos(local);
        fm.systemFlags |= FM_SYSTEM_STALL;
    }
    if (cl < d.minLift) {
        cl = d.minLift * std::cos(local);
        fm.systemFlags |= FM_SYSTEM_STALL;
    }
    return cl;
}

double FlapDragIncrement(double flapLiftPerRadian, double flapAngle) {
    const ControlSpan& flaperon = w.params.flaperonSpan;
    const SurfaceGeometry& wing = w.wingGeometry;
    double b = w.referenceSpan;
    double a = wing.aspectRatio;
    // Stations become semispan fractions because referenceSpan is the doubled whole span.
    double k = LookupChart3(FlapInducedDragChart, 2.0 * flaperon.outerStation / b, 2.0 * flaperon.innerStation / b, a);
    double lift = flapLiftPerRadian * flapAngle;
    double tip = w.params.wing.tipSpan;
    double share = SpanFactor(flaperon.outerStation / tip, wing.taperRatio) -
                   SpanFactor(flaperon.innerStation / tip, wing.taperRatio);
    // The induced part is k ΔCL² / (π A) from the flap's lift increment; the profile part comes
    // from the chart, scaled by the same span share ControlLiftEffectiveness uses.
    return k * lift * lift / (PI * a) +
           LookupChart2(FlapProfileDragChart, w.flaperonGeometry.chordRatio, flapAngle * DEGREES) * share;
}

void BuildAeroGeometry() {
    const FlightModelParameters& p = w.params;
    // Read before any surface is built, so it reflects the Mach number and stall flag already in
    // the workspace.
    double f = aeroCentreFraction();
    // Section slopes of 5 for the wing and 6 for the tails are stored for ControlLiftEffectiveness
    // and the wing pitch-damping term.
    w.wingGeometry = surfaceGeometry(p.wing, 5.0, f, wingAngles);
    w.tailGeometry = surfaceGeometry(p.horizontalTail, 6.0, f, tailAngles);
    w.finGeometry = surfaceGeometry(p.verticalTail, 6.0, f, finAngles);
    // Only wing and horizontal tail are doubled; the fin keeps its single-surface area and span,
    // which the side-force and yaw terms use.
    doubleBothHalves(w.wingGeometry);
    doubleBothHalves(w.tailGeometry);
    SurfacePlanform wingToRoot = extendedToRoot(p.wing);
    w.aileronGeometry = controlGeometry(wingToRoot, p.aileronSpan);
    w.flaperonGeometry = controlGeometry(wingToRoot, p.flaperonSpan);
    w.stabilatorGeometry = controlGeometry(p.horizontalTail, p.stabilatorSpan);
    w.rudderGeometry = controlGeometry(p.verticalTail, p.rudderSpan);
    const BodyShape& s = p.body;
    BodyGeometry& body = w.bodyGeometry;
    body.diameter = 2.0 * s.radius;
    body.crossSection = PI * s.radius * s.radius;
    // Nose taken as a cone of its length, afterbody as a cylinder.
    body.volume = body.crossSection * (s.noseLength / 3.0 + s.afterbodyLength);
    body.projectedArea = (s.afterbodyLength - s.noseLength) * body.diameter + s.radius * s.noseLength;
    body.wettedArea = PI * s.radius * s.noseLength + 2.0 * PI * s.radius * s.afterbodyLength;
    body.finenessRatio = (s.noseLength + s.afterbodyLength) / body.diameter;
    // Reference values come from the doubled wing, so coefficients everywhere are per whole-wing
    // area, span and mean chord.
    w.referenceArea = w.wingGeometry.area;
    w.referenceSpan = w.wingGeometry.span;
    w.referenceChord = w.wingGeometry.meanChord;
    w.tailArea = w.tailGeometry.area;
}

void BuildSeatGeometry() {
    const FlightModelParameters& p = w.params;
    // Only the wing is built, with section slope 4; tail, fin, body, tail area and the other
    // control geometries keep their earlier values.
    w.wingGeometry = surfaceGeometry(p.wing, 4.0, aeroCentreFraction(), wingAngles);
    doubleBothHalves(w.wingGeometry);
    w.flaperonGeometry = controlGeometry(p.wing, p.flaperonSpan);
    w.referenceArea = w.wingGeometry.area;
    w.referenceSpan = w.wingGeometry.span;
    w.referenceChord = w.wingGeometry.meanChord;
}

void UpdateFlowAngles() {
    if (tooSlowForFlowAngles()) return;
    const FlightModelState& fm = w.fm;
    const Vector3& v = fm.bodyVelocity;
    double q = fm.bodyRates.y;
    double xcg = w.centreOfGravity.x;
    double alpha = std::atan2(v.z, v.x);
    // Pitch rate adds the angle whose tangent is q (xcg - x) over v.x, the vertical velocity it
    // induces at the aerodynamic centre.
    w.wingAlpha = alpha + std::atan2((xcg - w.wingGeometry.aeroCentreX) * q, v.x);
    // Downwash grows with alpha only up to 25 degrees; negative alpha passes through without a
    // limit.
    double downwash = w.params.downwashGradient * (alpha > ALPHA_FOR_DOWNWASH ? ALPHA_FOR_DOWNWASH : alpha);
    w.tailAlpha = alpha + std::atan2((xcg - w.tailGeometry.aeroCentreX) * q, v.x) - downwash;
    finishFlowAngles(alpha);
}

void UpdateSeatFlowAngles() {
    if (tooSlowForFlowAngles()) return;
    const FlightModelState& fm = w.fm;
    const Vector3& v = fm.bodyVelocity;
    double q = fm.bodyRates.y;
    // One angle from the velocity at the wing: pitch rate adds to v.z over the X arm and to v.x
    // over the Z arm rootZ - zcg.
    double alpha = std::atan2(v.z + q * (w.centreOfGravity.x - w.wingGeometry.aeroCentreX),
                              v.x + q * (w.params.wing.rootZ - w.centreOfGravity.z));
    w.wingAlpha = alpha;
    w.tailAlpha = 0.0;
    finishFlowAngles(alpha);
}

// Needs BuildAeroGeometry and UpdateFlowAngles first: it reads the surface geometries, reference
// values, the angle of attack and, through WingBodyLift, the wing angle and alpha rate.
void EstimateAeroDerivatives() {
    const FlightModelParameters& p = w.params;
    const AeroScalars& k = p.aero;
    const FlightModelState& fm = w.fm;
    AeroDerivatives& d = w.derivatives;
    const SurfaceGeometry& wing = w.wingGeometry;
    const SurfaceGeometry& tail = w.tailGeometry;
    const SurfaceGeometry& fin = w.finGeometry;
    const double mach = fm.mach;
    const double s = w.referenceArea, b = w.referenceSpan, c = w.referenceChord, sh = w.tailArea;
    const double sv = fin.area;
    const double xcg = w.centreOfGravity.x;
    // Arms are positive when an aerodynamic centre lies at a larger X than the centre of gravity.
    const double lw = wing.aeroCentreX - xcg, lh = tail.aeroCentreX - xcg, lv = fin.aeroCentreX - xcg;
    const double alpha = fm.angleOfAttack;
    const double de = p.downwashGradient;
    const double beta = DividingCompressibilityFactor(mach);

    d.wingLiftSlope = WingLiftSlope(wing, mach);
    d.tailLiftSlope = WingLiftSlope(tail, mach);
    // The tail counts in proportion to its area and loses the downwash share de.
    d.totalLiftSlope = d.wingLiftSlope + d.tailLiftSlope * sh / s * (1.0 - de);
    d.liftRateCoefficient = k.liftRate;
    d.stabilatorLiftPower =
        ControlLiftEffectiveness(p.horizontalTail, tail, p.stabilatorSpan, w.stabilatorGeometry, mach);
    // Zero travel gives zero lift per radian instead of a division by zero.
    d.flapLiftPerRadian = k.flapTravel > 0.0 ? k.flapLiftIncrement / k.flapTravel : 0.0;
    d.leadingEdgeLiftPerRadian = k.leadingEdgeTravel > 0.0 ? k.leadingEdgeLiftIncrement / k.leadingEdgeTravel : 0.0;
    double lifting = fm.dynamicPressure * s;
    // The lift coefficient that balances weight, zero without dynamic pressure;
    // UpdatePitchRateAuthority then gives no authority.
    d.liftFor1g = lifting > 0.0 ? w.mass * 9.81 / lifting : 0.0;
    d.maxLift = k.cleanMaxLift + d.flapLiftPerRadian * fm.flaps + d.leadingEdgeLiftPerRadian * fm.leadingEdgeFlaps;
    d.minLift = -k.cleanMaxLift;
    d.zeroAlphaLift = d.flapLiftPerRadian * fm.flaps + k.zeroAlphaLift;
    // Must follow the lines above: WingBodyLift reads the lift slope, lift-rate coefficient,
    // limits and zero-alpha lift just set, and updates the stall flag.
    double wingBodyLift = WingBodyLift();
    d.inducedDragFactor = 1.0 / (1.1 * PI * wing.aspectRatio);
    d.zeroLiftDrag = k.zeroLiftDrag + WaveDragRise(mach);
    d.sideForceSlope = -2.0;
    double rudderLift = ControlLiftEffectiveness(p.verticalTail, fin, p.rudderSpan, w.rudderGeometry, mach);
    d.rudderSideForce = rudderLift * sv / s;
    double finSideForce = -HelmboldLiftSlope(fin, mach) * sv / s;
    double hv = 0.5 * (p.verticalTail.rootSpan + p.verticalTail.tipSpan);
    double ca = std::cos(alpha), sa = std::sin(alpha);
    d.yawStability = lv * finSideForce / b;
    // The fin's arm about the flow: its X arm and mid-span height rotated by the angle of attack.
    double arm = lv * ca + hv * sa;
    d.yawDamping = 2.0 * finSideForce * arm * arm / (b * b) + k.yawDampingLift * wingBodyLift * wingBodyLift +
                   k.yawDampingDrag * d.zeroLiftDrag;
    d.rudderYawPower = rudderLift * sv / s * lv / b;
    double dampingMach = mach > 0.9 ? 0.9 : mach;
    double tailArm = (xcg - tail.aeroCentreX) / c;
    d.pitchDamping = pitchDampingWingTerm(wing, dampingMach, lw, c) -
                     2.0 * HelmboldLiftSlope(tail, dampingMach) * sh / s * tailArm * tailArm;
    d.pitchStability = (lh * d.tailLiftSlope * sh / s * (1.0 - de) + lw * d.wingLiftSlope) / c;
    d.stabilatorPitchPower = d.stabilatorLiftPower * sh / s * lh / c;
    d.zeroAlphaPitch = lw * d.zeroAlphaLift / c;
    double zr = p.wing.rootZ;
    d.rollDamping = rollDampingOf(wing, zr, b, mach);
    // Computed once and shared by the aileron here and the flaperon below.
    const RollControlCoefficients rollControl = rollControlCoefficients(wing, mach);
    d.aileronRollPower = rollControlOf(rollControl, wing, w.aileronGeometry, p.aileronSpan);

    double h = wing.halfChordSweep, a = wing.aspectRatio, taper = wing.taperRatio;
    double cosH = std::cos(h);
    double r = p.body.radius;
    double g = wing.dihedral;
    // Sweep enters both these charts in radians; the dihedral chart takes aspect ratio first.
    double sweepRoll = LookupChart3(SweepRollChart, h, a, taper);
    double aspectRoll = LookupChart2(AspectRollChart, a, taper);
    double dihedralRoll = LookupChart3(DihedralRollChart, a, h, taper);
    // Both Mach corrections read the Mach number normal to the half-chord sweep and the aspect
    // ratio stretched by 1 / cos H.
    double sweepMach = LookupChart2(SweepMachChart, mach * cosH, a / cosH);
    double dihedralMach = LookupChart2(DihedralMachChart, mach * cosH, a / cosH);
    // Body length less the X of the wing tip's mid-chord, over span.
    double ahead = (p.body.bodyLength - 0.5 * (p.wing.tipTrailingX + p.wing.tipLeadingX)) / b;
    double fuselage = LookupChart2(FuselageRollChart, ahead, a / cosH);
    double diameterRatio = 2.0 * r / b;
    // Chart values are per degree, per degree squared for dihedral, so DEGREES and DEGREES² turn
    // them per radian; the sweep and aspect terms scale with the current wing-body lift.
    double wingBody =
        wingBodyLift * (sweepRoll * DEGREES * sweepMach * fuselage + aspectRoll * DEGREES) +
        g * (dihedralRoll * DEGREES * DEGREES * dihedralMach -
             0.0005 * std::sqrt(a) * diameterRatio * diameterRatio * DEGREES * DEGREES) +
        1.2 * std::sqrt(a) * (zr / b) * (4.0 * r / b);
    // The fin adds the roll moment of its side force, acting at its height and arm rotated by
    // alpha.
    d.dihedralEffect = wingBody + finSideForce * (hv * ca + lv * sa) / b;
    d.rudderRollPower = 0.1 * PlainFlapEffectiveness(w.rudderGeometry.chordRatio) / beta;
    d.flaperonRollPower = rollControlOf(rollControl, wing, w.flaperonGeometry, p.flaperonSpan);
    d.stabilatorRollPower = -2.0 * 0.1 * PlainFlapEffectiveness(w.stabilatorGeometry.chordRatio) / beta;
}

// Sets only what the seat variant uses, with fixed yaw and pitch damping and no side force, yaw
// stability or dihedral effect; fields not written here keep earlier values.
void EstimateSeatDerivatives() {
    const FlightModelParameters& p = w.params;
    const AeroScalars& k = p.aero;
    AeroDerivatives& d = w.derivatives;
    const SurfaceGeometry& surface = w.wingGeometry;
    const double mach = w.fm.mach;
    d.totalLiftSlope = WingLiftSlope(surface, mach);
    d.flapLiftPerRadian = k.flapTravel > 0.0 ? k.flapLiftIncrement / k.flapTravel : 0.0;
    // With minLift 0, WingBodyLift clips any negative lift to zero and flags a stall.
    d.minLift = 0.0;
    d.maxLift = k.cleanMaxLift;
    d.zeroAlphaLift = k.zeroAlphaLift;
    d.inducedDragFactor = 1.0 / (1.1 * PI * surface.aspectRatio);
    d.zeroLiftDrag = k.zeroLiftDrag;
    d.sideForceSlope = 0.0;
    d.yawStability = 0.0;
    d.yawDamping = -10.0;
    d.pitchDamping = -50.0;
    d.rollDamping = rollDampingOf(surface, p.wing.rootZ, w.referenceSpan, mach);
    d.dihedralEffect = 0.0;
}

void UpdatePitchRateAuthority() {
    const AeroDerivatives& d = w.derivatives;
    const AeroScalars& k = w.params.aero;
    double cl1 = d.liftFor1g;
    // The negated test also catches NaN, so zero, negative or undefined 1g lift leaves no pitch
    // authority.
    if (!(cl1 > 0.0)) {
        w.fullAftPitchRate = 0.0;
        w.fullForwardPitchRate = 0.0;
        return;
    }
    // The load-limited lift, capped by the current maximum; lower mirrors it with the negative
    // limit and minimum lift.
    double upper = std::fmin(k.positiveLoadLimit * cl1, d.maxLift);
    double lower = std::fmax(k.negativeLoadLimit * cl1, d.minLift);
    double m22 = w.fm.orientation.m[8];
    double perLift = 9.81 / w.fm.trueAirspeed;
    // (load factor - m22) × 9.81 / V: a limit of 7 times the 1g lift, m22 of 1 and speed 200 give
    // 6 × 9.81 / 200 ≈ 0.294.
    w.fullAftPitchRate = (upper / cl1 - m22) * perLift;
    w.fullForwardPitchRate = (lower / cl1 - m22) * perLift;
}
