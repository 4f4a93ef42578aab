/*
 * Tests the aerodynamic estimate by writing a flight point into the global FlightModel workspace,
 * rebuilding the geometry and derivatives, and comparing the results with values worked out by
 * hand or from textbook formulas. Every fixture test starts on variant three, selected in SetUp.
 * Tests that loop over record sets reselect before each estimate, because the workspace keeps
 * whatever the last call left in it. The chart tests read the tables directly through flat-index
 * helpers. The record test checks the inputs themselves: chords, spans, control stations and mass
 * shares.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "flight/aeroest.h"
#include "flight/fminertia.h"
#include "flight/fmodel.h"
#include "tests/flight/aerorecords.h"

namespace {

constexpr double PI = 3.141592653589793;

// Root and tip chord lengths of one planform.
struct Chords {
    double root, tip;
};
// Chord is leading x minus trailing x, so it is positive only while leading edges lie at larger x;
// the rest of the tests rely on larger x being forward.
Chords chordsOf(const SurfacePlanform& s) {
    return {s.rootLeadingX - s.rootTrailingX, s.tipLeadingX - s.tipTrailingX};
}

// The mean aerodynamic chord of a trapezoid and x of its leading edge, from
// the textbook construction (not the estimate's area integral).
struct MeanChord {
    double chord, leadingX;
};
// For variant three's wing (root 9.8, tip 1.66) the taper is about 0.169 and the chord comes to
// about 6.69 m, which is not the 5.73 m meanChord the estimate stores, so the two must not be
// swapped.
MeanChord meanAerodynamicChord(const SurfacePlanform& s) {
    Chords c = chordsOf(s);
    double taper = c.tip / c.root;
    double chord = 2.0 / 3.0 * c.root * (1.0 + taper + taper * taper) / (1.0 + taper);
    // With taper 0.169 this is about 0.38, measured from the root.
    double station = (1.0 + 2.0 * taper) / (3.0 * (1.0 + taper));  // fraction of the panel's span
    // The leading edge is interpolated linearly between the root and tip leading edges, so a
    // straight leading edge is assumed.
    return {chord, s.rootLeadingX + station * (s.tipLeadingX - s.rootLeadingX)};
}

// Fields in AeroPoint order: Mach 0.5, no flaps, unstalled, alpha and wing alpha 0.05 rad, no
// alpha rate, centre of gravity at x 9 m, 20000 kg and 20000 Pa.
const AeroPoint CRUISE = {0.5, 0.0, 0.0, 0, 0.05, 0.05, 0.0, 9.0, 20000.0, 20000.0};

// Takes the point by value, so CRUISE itself is never changed.
AeroPoint at(double mach, AeroPoint p = CRUISE) {
    p.mach = mach;
    return p;
}

// state_ is value-initialised and passed to the record selection; the estimate results themselves
// are read from the global FlightModel.
class AeroEstimate : public ::testing::Test {
protected:
    void SetUp() override { selectRecordSet(RecordSet::VariantThree, state_); }
    FlightModelState state_{};
};

TEST_F(AeroEstimate, VariantThreeWingGeometry) {
    estimateAt(CRUISE);
    Chords c = chordsOf(FlightModel.params.wing);
    EXPECT_NEAR(c.root, 9.8, 1e-12);
    EXPECT_NEAR(c.tip, 1.66, 1e-12);
    const SurfaceGeometry& g = FlightModel.wingGeometry;
    EXPECT_NEAR(g.span, 13.56, 1e-12);
    EXPECT_NEAR(g.area, 77.70, 0.005);
    EXPECT_NEAR(g.meanChord, 5.73, 1e-12);
    EXPECT_NEAR(g.aspectRatio, 2.367, 0.001);  // 13.56^2 / 77.6988
    // Exact equality: the reference values must be the wing's own numbers, not recomputed copies.
    EXPECT_EQ(FlightModel.referenceArea, g.area);
    EXPECT_EQ(FlightModel.referenceSpan, g.span);
    EXPECT_EQ(FlightModel.referenceChord, g.meanChord);
    EXPECT_EQ(FlightModel.tailArea, FlightModel.tailGeometry.area);
    // The fin is one panel: neither doubled nor halved.
    EXPECT_NEAR(FlightModel.finGeometry.span, 3.69 + 0.53, 1e-12);
    // The body of 19 m with its 2.45 m nose.
    EXPECT_NEAR(FlightModel.bodyGeometry.finenessRatio, 19.0 / 1.46, 1e-12);
}

// The aerodynamic centres sit at their chord fraction of the mean
// aerodynamic chord: a quarter subsonic, moving aft through Mach 1, 35 per
// cent in the stall.
TEST_F(AeroEstimate, AerodynamicCentreFollowsMachAndStall) {
    struct Case {
        double mach;
        int stall;
        double fraction;
    };
    for (const Case& c : {Case{0.5, 0, 0.25}, Case{0.94, 0, 0.25}, Case{1.0, 0, 0.325}, Case{1.2, 0, 0.40},
                          Case{0.5, 1, 0.35}, Case{1.2, 1, 0.35}}) {
        SCOPED_TRACE(testing::Message() << "Mach " << c.mach << " stall " << c.stall);
        AeroPoint p = at(c.mach);
        p.stall = c.stall;
        // Only BuildAeroGeometry runs here, so the Mach number and stall flag are written straight
        // into fm, where the geometry build reads them.
        FlightModel.fm.mach = p.mach;
        FlightModel.fm.systemFlags = c.stall ? FM_SYSTEM_STALL : 0;
        BuildAeroGeometry();
        // The same rule is checked on the wing and on the horizontal tail.
        for (const SurfacePlanform* s : {&FlightModel.params.wing, &FlightModel.params.horizontalTail}) {
            MeanChord mac = meanAerodynamicChord(*s);
            const SurfaceGeometry& g =
                s == &FlightModel.params.wing ? FlightModel.wingGeometry : FlightModel.tailGeometry;
            // Aft means smaller x, so the centre lies fraction times chord behind the leading
            // edge.
            EXPECT_NEAR(g.aeroCentreX, mac.leadingX - c.fraction * mac.chord, 1e-9);
        }
    }
}

// Near Mach 0.9 the lift slopes use Mach 0.8, the pitch damping at most 0.9
// and the fin's side force the Mach number itself.
TEST_F(AeroEstimate, MachNumbersTheTermsUse) {
    estimateAt(at(0.9));
    // Copied by value so that the later estimates cannot overwrite the Mach 0.9 figures.
    const AeroDerivatives d = FlightModel.derivatives;
    EXPECT_EQ(d.wingLiftSlope, HelmboldLiftSlope(FlightModel.wingGeometry, 0.8));
    EXPECT_EQ(d.tailLiftSlope, HelmboldLiftSlope(FlightModel.tailGeometry, 0.8));
    // Fin arm from the centre of gravity; it is negative because the fin lies aft.
    double lv = FlightModel.finGeometry.aeroCentreX - CRUISE.xcg;
    double finSlope = HelmboldLiftSlope(FlightModel.finGeometry, 0.9);
    // Makes sure the two Mach choices give different slopes, so the next check can tell which one
    // the estimate used.
    EXPECT_NE(finSlope, HelmboldLiftSlope(FlightModel.finGeometry, 0.8));
    EXPECT_NEAR(d.yawStability,
                lv * -finSlope * FlightModel.finGeometry.area / FlightModel.referenceArea / FlightModel.referenceSpan,
                1e-12);
    // At 0.95 the pitch damping must equal the 0.9 value, which shows the cap; at 0.85 it must
    // differ, which shows the Mach number is used below the cap.
    estimateAt(at(0.95));
    EXPECT_EQ(FlightModel.derivatives.pitchDamping, d.pitchDamping);
    estimateAt(at(0.85));
    EXPECT_NE(FlightModel.derivatives.pitchDamping, d.pitchDamping);
}

// Variant 3's stabilator spans its whole tail panel: chord ratio 1.
TEST_F(AeroEstimate, StabilatorEffectiveness) {
    // The expected lift power is built term by term: the Helmbold slope at Mach 0.5, a section
    // factor over 6, the aspect-ratio factor 1 + 0.15 A, and the span share left outside
    // SpanFactor's fraction.
    estimateAt(CRUISE);
    const SurfaceGeometry& tail = FlightModel.tailGeometry;
    EXPECT_NEAR(FlightModel.stabilatorGeometry.chordRatio, 1.0, 1e-12);
    double section = 0.5 * (0.85 / 0.13 + 5.1) * std::pow(2.0, 0.53);
    double ratio = 1.0 + 0.15 * tail.aspectRatio;
    double share = 1.0 - SpanFactor(1.96 / 4.46, tail.taperRatio);
    EXPECT_NEAR(FlightModel.derivatives.stabilatorLiftPower,
                HelmboldLiftSlope(tail, 0.5) * section / 6.0 * ratio * share, 1e-12);
}

// The wing controls' roll power is RollControlPower's, the aileron's and the
// flaperon's against the same wing; the flap drag grows from 0 with the flap.
TEST_F(AeroEstimate, RollControlAndFlapDrag) {
    estimateAt(CRUISE);
    const AeroDerivatives& d = FlightModel.derivatives;
    const FlightModelParameters& p = FlightModel.params;
    // Exact equality: both roll powers must come from RollControlPower with the shared wing
    // geometry and the cruise Mach number.
    EXPECT_EQ(d.aileronRollPower, RollControlPower(FlightModel.wingGeometry, FlightModel.aileronGeometry,
                                                   p.aileronSpan, CRUISE.mach));
    EXPECT_EQ(d.flaperonRollPower, RollControlPower(FlightModel.wingGeometry, FlightModel.flaperonGeometry,
                                                    p.flaperonSpan, CRUISE.mach));
    // Aileron roll power is negative in this sign convention.
    EXPECT_LT(d.aileronRollPower, 0.0);
    EXPECT_EQ(FlapDragIncrement(d.flapLiftPerRadian, 0.0), 0.0);
    double last = 0.0;
    // Steps from 5 to 35 degrees in 5-degree steps, converted to radians. Each step must add drag,
    // and the total at 35 degrees must stay under 0.2.
    for (double degrees = 5.0; degrees <= 35.0; degrees += 5.0) {
        double drag = FlapDragIncrement(d.flapLiftPerRadian, degrees / 57.29577951);
        EXPECT_GT(drag, last) << degrees;
        last = drag;
    }
    EXPECT_LT(last, 0.2);
}

TEST_F(AeroEstimate, WaveDragRise) {
    struct Case {
        double mach, rise;
    };
    // No rise up to Mach 0.85, half the full 0.008 at 0.975, and the full rise from 1.1 on.
    // Variant three's zero-lift drag is 0.015 plus this rise.
    for (const Case& c : {Case{0.5, 0.0}, Case{0.85, 0.0}, Case{0.975, 0.004}, Case{1.1, 0.008}, Case{2.0, 0.008}}) {
        SCOPED_TRACE(c.mach);
        EXPECT_NEAR(WaveDragRise(c.mach), c.rise, 1e-15);
        estimateAt(at(c.mach));
        EXPECT_NEAR(FlightModel.derivatives.zeroLiftDrag, 0.015 + c.rise, 1e-15);
    }
    // Smooth through the range: rises monotonically.
    double last = 0.0;
    // m accumulates in floating point, so the last step may land just short of 1.1; the check only
    // needs the values never to fall.
    for (double m = 0.85; m <= 1.1; m += 0.01) {
        EXPECT_GE(WaveDragRise(m), last);
        last = WaveDragRise(m);
    }
}

TEST_F(AeroEstimate, SideForceSlopeIsFixed) {
    for (RecordSet set : {RecordSet::VariantThree, RecordSet::TypeB}) {
        selectRecordSet(set, state_);
        for (double mach : {0.2, 1.0, 2.0}) {
            estimateAt(at(mach));
            // The same -2.0 is expected for both record sets and at subsonic, sonic and supersonic
            // Mach.
            EXPECT_EQ(FlightModel.derivatives.sideForceSlope, -2.0);
        }
    }
}

// Past maxLift the wing-body lift falls to maxLift cos(alpha) (x 4 / A for an
// aspect ratio of 4 or more) and the stall flag is set; below minLift to
// minLift cos(alpha); inside, the flag clears.
TEST_F(AeroEstimate, StallCapsAndFlag) {
    // stalled is the expected outcome, not an input.
    struct Case {
        RecordSet set;
        double wingAlpha;
        bool stalled;
    };
    for (const Case& c : {Case{RecordSet::VariantThree, 0.6, true}, Case{RecordSet::VariantThree, -0.6, true},
                          Case{RecordSet::VariantThree, 0.1, false}, Case{RecordSet::TypeB, 0.6, true},
                          Case{RecordSet::TypeB, -0.6, true}, Case{RecordSet::TypeB, 0.05, false}}) {
        SCOPED_TRACE(testing::Message() << int(c.set) << " alpha " << c.wingAlpha);
        selectRecordSet(c.set, state_);
        AeroPoint p = CRUISE;
        p.wingAlpha = c.wingAlpha;
        // The input flag is set opposite to the expected one, so each case shows the estimate
        // writing the flag rather than leaving it alone.
        p.stall = c.stalled ? 0 : 1;  // the flag is cleared before each test
        estimateAt(p);
        const AeroDerivatives& d = FlightModel.derivatives;
        double a = FlightModel.wingGeometry.aspectRatio;
        // WingBodyLift reads the workspace that estimateAt just filled.
        double lift = WingBodyLift();
        EXPECT_EQ(bool(FlightModel.fm.systemFlags & FM_SYSTEM_STALL), c.stalled);
        if (!c.stalled) {
            EXPECT_NEAR(lift, d.wingLiftSlope * c.wingAlpha + d.zeroAlphaLift, 1e-12);
        } else if (c.wingAlpha > 0.0) {
            // Only type B reaches A ≥ 4 (the next line checks this). For A = 6 the cap is two
            // thirds of maxLift.
            double peak = a >= 4.0 ? d.maxLift * 4.0 / a : d.maxLift;
            EXPECT_EQ(a >= 4.0, c.set == RecordSet::TypeB);
            EXPECT_NEAR(lift, peak * std::cos(c.wingAlpha), 1e-12);
        } else {
            EXPECT_NEAR(lift, d.minLift * std::cos(c.wingAlpha), 1e-12);
        }
    }
}

// The angle-of-attack rate term acts only in the air.
TEST_F(AeroEstimate, LiftRateTermAirborneOnly) {
    AeroPoint p = CRUISE;
    // With the rate at 0.2 the rate term in the air is -0.1, beside the slope term at alpha 0.05.
    p.alphaRate = 0.2;
    estimateAt(p);
    const AeroDerivatives& d = FlightModel.derivatives;
    EXPECT_NEAR(WingBodyLift(), d.wingLiftSlope * 0.05 - 0.5 * 0.2, 1e-12);
    // Setting the ground flag without estimating again removes the rate term, so WingBodyLift
    // reads the status flags directly each time it is called.
    FlightModel.fm.statusFlags = FM_STATUS_ON_GROUND;
    EXPECT_NEAR(WingBodyLift(), d.wingLiftSlope * 0.05, 1e-12);
}

// The seat writes its reduced set; the rest keep the aircraft's values.
TEST_F(AeroEstimate, SeatDerivatives) {
    estimateAt(CRUISE);
    // The aircraft's cruise derivatives are copied before the seat's selection overwrites the
    // workspace.
    const AeroDerivatives aircraft = FlightModel.derivatives;
    FlightModelState seat{};
    seat.position = {0.0, 0.0, -2000.0};
    seat.bodyVelocity = {100.0, 0.0, 5.0};
    // Model 5 is selected into a fresh state with a forward speed, and one 0.02 s step produces
    // the seat's derivatives.
    SelectFlightModel(5, seat);
    StepFlightModel(0.02, seat);
    const AeroDerivatives& d = FlightModel.derivatives;
    const SurfaceGeometry& g = FlightModel.wingGeometry;
    EXPECT_NEAR(g.span, 0.6, 1e-12);
    EXPECT_NEAR(g.area, 0.48, 1e-12);
    EXPECT_EQ(d.totalLiftSlope, WingLiftSlope(g, seat.mach));
    EXPECT_EQ(d.flapLiftPerRadian, 0.0);
    EXPECT_EQ(d.minLift, 0.0);
    EXPECT_EQ(d.maxLift, 0.0);
    EXPECT_EQ(d.zeroAlphaLift, 0.0);
    // Induced drag factor 1 / (1.1 π A) with the seat's aspect ratio.
    EXPECT_NEAR(d.inducedDragFactor, 1.0 / (1.1 * PI * g.aspectRatio), 1e-15);
    EXPECT_EQ(d.zeroLiftDrag, 0.0);
    EXPECT_EQ(d.sideForceSlope, 0.0);
    EXPECT_EQ(d.yawStability, 0.0);
    EXPECT_EQ(d.yawDamping, -10.0);
    EXPECT_EQ(d.pitchDamping, -50.0);
    EXPECT_EQ(d.dihedralEffect, 0.0);
    EXPECT_LT(d.rollDamping, 0.0);
    EXPECT_TRUE(std::isfinite(d.rollDamping));
    // Pointers to members list the fields the seat does not write; each must still hold its exact
    // cruise value.
    for (double AeroDerivatives::*kept :
         {&AeroDerivatives::wingLiftSlope, &AeroDerivatives::pitchStability, &AeroDerivatives::aileronRollPower,
          &AeroDerivatives::rudderYawPower, &AeroDerivatives::stabilatorRollPower, &AeroDerivatives::liftFor1g})
        EXPECT_EQ(d.*kept, aircraft.*kept);
}

// Textbook forms: the centre of gravity at the neutral point is neutrally
// stable; the tail's pitch damping is -2 a_t V_H l_t / c; the fin's weather-
// cock stability a_v Sv l_v / (S b) with l_v negative aft.
TEST_F(AeroEstimate, TextbookChecks) {
    for (RecordSet set : {RecordSet::VariantThree, RecordSet::TypeB}) {
        SCOPED_TRACE(int(set));
        selectRecordSet(set, state_);
        estimateAt(CRUISE);
        const SurfaceGeometry& wing = FlightModel.wingGeometry;
        const SurfaceGeometry& tail = FlightModel.tailGeometry;
        const AeroDerivatives& d = FlightModel.derivatives;
        double s = FlightModel.referenceArea, c = FlightModel.referenceChord, b = FlightModel.referenceSpan;
        // The tail's share of the lift slope is its slope times the area ratio, reduced by the
        // downwash gradient.
        double tailShare = d.tailLiftSlope * FlightModel.tailArea / s * (1.0 - FlightModel.params.downwashGradient);
        // The neutral point is the lift-slope-weighted mean of the two aerodynamic centres.
        double neutral = (wing.aeroCentreX * d.wingLiftSlope + tail.aeroCentreX * tailShare) /
                         (d.wingLiftSlope + tailShare);
        AeroPoint p = CRUISE;
        p.xcg = neutral;
        estimateAt(p);
        EXPECT_NEAR(FlightModel.derivatives.pitchStability, 0.0, 1e-12);
        // Forward of it, stable; aft, unstable.
        p.xcg = neutral + 0.5;
        estimateAt(p);
        EXPECT_LT(FlightModel.derivatives.pitchStability, 0.0);

        // With the wing's own term taken out, the pitch damping is the tail's.
        p.xcg = CRUISE.xcg;
        estimateAt(p);
        // The tail arm is positive because the tail lies aft of the centre of gravity.
        double lt = CRUISE.xcg - tail.aeroCentreX;
        double volume = FlightModel.tailArea * lt / (s * c);
        // Helmbold slope at 0.5, the cruise Mach number.
        double at = HelmboldLiftSlope(tail, 0.5);
        double lw = wing.aeroCentreX - CRUISE.xcg;
        double sweep = wing.quarterChordSweep, a = wing.aspectRatio;
        double bb = std::sqrt(1.0 - 0.25 * std::cos(sweep) * std::cos(sweep));
        double t2 = std::tan(sweep) * std::tan(sweep);
        // The wing's own pitch damping term is rebuilt here so that subtracting it leaves only the
        // tail's share.
        double wingTerm = -0.7 * 5.0 * std::cos(sweep) * a * (2.0 * (lw / c) * (lw / c) + 0.5 * lw / c) /
                          (a + 2.0 * std::cos(sweep)) * (a * a * a * t2 / (a * bb + 6.0 * std::cos(sweep)) + 3.0 / bb) /
                          (a * a * a * t2 / (a + 6.0 * std::cos(sweep)) + 3.0);
        EXPECT_NEAR(FlightModel.derivatives.pitchDamping - wingTerm, -2.0 * at * volume * lt / c, 1e-12);

        const SurfaceGeometry& fin = FlightModel.finGeometry;
        double lv = fin.aeroCentreX - CRUISE.xcg;
        // The expected sign of the yaw stability depends on the fin lying aft, so the test stops
        // here if it does not.
        ASSERT_LT(lv, 0.0);
        double av = HelmboldLiftSlope(fin, 0.5);
        EXPECT_NEAR(FlightModel.derivatives.yawStability, -av * fin.area * lv / (s * b), 1e-12);
        EXPECT_GT(FlightModel.derivatives.yawStability, 0.0);
    }
}

// The charts hold the values given for them; the roll damping is negative and
// grows in magnitude with beta A everywhere.
TEST(AeroCharts, RegistryValues) {
    struct Spot {
        const char* name;
        double value, expected;
    };
    // Flat index with i varying fastest, then j, then k. For example, (2,0,0) is entry 2 and
    // (1,3,2) is entry (2·n2+3)·n1+1.
    auto v3 = [](const ChartTable3& c, int i, int j, int k) { return c.values[(k * c.n2 + j) * c.n1 + i]; };
    auto v2 = [](const ChartTable2& c, int i, int j) { return c.values[j * c.n1 + i]; };
    const std::vector<Spot> spots = {
        {"roll-control cubic taper 0 bA 2 Lb 0.691", v3(RollControlCubicChart, 2, 0, 0), -0.28},
        {"roll-control cubic taper 0.5 bA 8 Lb -0.691", v3(RollControlCubicChart, 0, 2, 1), -0.12},
        {"roll-control square taper 0 bA 4 Lb 0.691", v3(RollControlSquareChart, 2, 1, 0), 1.0},
        {"roll-control square taper 0.5 bA 8 Lb 1.037", v3(RollControlSquareChart, 3, 2, 1), 1.3},
        {"roll damping taper 0 bA 1.5 Lb 60", v3(RollDampingChart, 4, 0, 0), -0.12},
        {"roll damping taper 0.5 bA 10 Lb 0", v3(RollDampingChart, 1, 3, 2), -0.535},
        {"roll damping taper 0.5 bA 10 Lb 60", v3(RollDampingChart, 4, 3, 2), -0.335},
        {"sweep roll taper 0 A 1 H -0.349", v3(SweepRollChart, 0, 0, 0), 0.0011},
        {"sweep roll taper 0 A 8 H 1.047", v3(SweepRollChart, 4, 3, 0), -0.01},
        {"aspect roll taper 1 A 1", v2(AspectRollChart, 0, 2), -0.0112},
        {"aspect roll taper 0 A 8", v2(AspectRollChart, 3, 0), 0.0005},
        {"dihedral roll taper 0 H 0 A 8", v3(DihedralRollChart, 4, 0, 0), -0.00019},
        {"sweep Mach A/cosH 10 M 0.9", v2(SweepMachChart, 4, 4), 1.84},
        {"sweep Mach A/cosH 2 M 0.9", v2(SweepMachChart, 4, 0), 0.99},
        {"dihedral Mach A/cosH 10 M 0.95", v2(DihedralMachChart, 5, 1), 1.64},
        {"fuselage roll A/cosH 8 length 1.6", v2(FuselageRollChart, 4, 4), 0.59},
        {"flap induced A 4 inner 0 outer 0.4", v3(FlapInducedDragChart, 0, 0, 0), 0.95},
        {"flap induced A 12 inner 0.6 outer 1", v3(FlapInducedDragChart, 4, 4, 2), 4.0},
        {"flap profile 60 deg ratio 0.32", v2(FlapProfileDragChart, 3, 5), 0.28},
        {"flap profile 20 deg ratio 0.38", v2(FlapProfileDragChart, 4, 1), 0.053},
    };
    // Exact comparisons, since these are stored table entries, not computed values.
    for (const Spot& s : spots) EXPECT_EQ(s.value, s.expected) << s.name;
    // The given rows whole.
    const double dampingRow[] = {-0.13, -0.13, -0.13, -0.13, -0.12};
    const double sweepRow[] = {0.0019, -0.0019, -0.0044, -0.0063, -0.01};
    const double dihedralRow[] = {0.0, -9e-05, -0.000135, -0.000165, -0.00019};
    const double inducedRow[] = {0.95, 0.39, 0.11, 0.05, 0.0};
    // Whole rows of five along the first axis.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(v3(RollDampingChart, i, 0, 0), dampingRow[i]);
        EXPECT_EQ(v3(SweepRollChart, i, 3, 0), sweepRow[i]);
        EXPECT_EQ(v3(DihedralRollChart, i, 0, 0), dihedralRow[i]);
        EXPECT_EQ(v3(FlapInducedDragChart, i, 0, 0), inducedRow[i]);
        EXPECT_EQ(v3(FlapInducedDragChart, i, 4, 2), 4.0);
    }
    const ChartTable3& rd = RollDampingChart;
    for (int k = 0; k < rd.n3; ++k)
        for (int i = 0; i < rd.n1; ++i)
            for (int j = 0; j < rd.n2; ++j) {
                // Every roll damping entry must be negative and strictly below its neighbour at
                // the previous bA breakpoint.
                EXPECT_LT(v3(rd, i, j, k), 0.0);
                if (j > 0) {
                    EXPECT_LT(v3(rd, i, j, k), v3(rd, i, j - 1, k)) << i << " " << j << " " << k;
                }
            }
    // Every chart's breakpoints ascend.
    for (const ChartTable3* c : {&RollControlCubicChart, &RollControlSquareChart, &RollDampingChart, &SweepRollChart,
                                 &DihedralRollChart, &FlapInducedDragChart}) {
        for (int i = 1; i < c->n1; ++i) EXPECT_LT(c->x1[i - 1], c->x1[i]);
        for (int i = 1; i < c->n2; ++i) EXPECT_LT(c->x2[i - 1], c->x2[i]);
        for (int i = 1; i < c->n3; ++i) EXPECT_LT(c->x3[i - 1], c->x3[i]);
    }
    for (const ChartTable2* c :
         {&AspectRollChart, &SweepMachChart, &DihedralMachChart, &FuselageRollChart, &FlapProfileDragChart}) {
        for (int i = 1; i < c->n1; ++i) EXPECT_LT(c->x1[i - 1], c->x1[i]);
        for (int i = 1; i < c->n2; ++i) EXPECT_LT(c->x2[i - 1], c->x2[i]);
    }
}

// Look-ups interpolate inside and extrapolate along the end intervals.
TEST(AeroCharts, LookupInterpolatesAndExtrapolates) {
    // The first argument runs along the Mach axis and the second along A/cosH.
    EXPECT_NEAR(LookupChart2(SweepMachChart, 0.95, 10.0), 1.985, 1e-12);
    // At a breakpoint pair the stored value comes back exactly.
    EXPECT_EQ(LookupChart2(SweepMachChart, 0.6, 6.0), 1.12);
    // Midway along one axis gives the mean of the two neighbours; midway along both gives the mean
    // of the four corners.
    EXPECT_NEAR(LookupChart2(SweepMachChart, 0.7, 6.0), 0.5 * (1.12 + 1.25), 1e-12);
    EXPECT_NEAR(LookupChart2(SweepMachChart, 0.7, 7.0), 0.25 * (1.12 + 1.25 + 1.18 + 1.4), 1e-12);
    // Below the first breakpoint: the first interval carried on.
    EXPECT_NEAR(LookupChart2(AspectRollChart, 0.0, 0.0), -0.0057 - (-0.0023 + 0.0057), 1e-15);
    // On the taper axis, 0.25 is midway between the breakpoints 0 and 0.5, and 1.0 lies two
    // intervals' worth beyond the first breakpoint.
    EXPECT_NEAR(LookupChart3(RollControlCubicChart, 0.0, 4.0, 0.25), 0.5 * (-0.46 - 0.36), 1e-12);
    EXPECT_NEAR(LookupChart3(RollControlCubicChart, 0.0, 4.0, 1.0), -0.46 + 2.0 * (-0.36 + 0.46), 1e-12);
}

// Every derivative stays finite from Mach 0 to 2.5 and through Mach 1, where
// the compressibility factor is 0, and changes by less than 0.1 per cent
// across it.
TEST_F(AeroEstimate, FiniteAndContinuousThroughMachOne) {
    for (RecordSet set : {RecordSet::VariantThree, RecordSet::TypeB}) {
        SCOPED_TRACE(int(set));
        selectRecordSet(set, state_);
        // An integer counter gives 2501 exact Mach steps with no accumulated rounding; the ASSERT
        // stops at the first non-finite value.
        for (int i = 0; i <= 2500; ++i) {
            estimateAt(at(i * 0.001));
            const double* v = derivativeValues(FlightModel.derivatives);
            for (int k = 0; k < DERIVATIVE_COUNT; ++k)
                ASSERT_TRUE(std::isfinite(v[k])) << DERIVATIVE_NAMES[k] << " at Mach " << i * 0.001;
        }
        // The three neighbouring estimates are copied because each call overwrites the workspace.
        AeroDerivatives near[3];
        const double machs[3] = {0.9999, 1.0, 1.0001};
        for (int i = 0; i < 3; ++i) {
            estimateAt(at(machs[i]));
            near[i] = FlightModel.derivatives;
        }
        for (int k = 0; k < DERIVATIVE_COUNT; ++k) {
            double middle = derivativeValues(near[1])[k];
            for (int i : {0, 2}) {
                double value = derivativeValues(near[i])[k];
                // The 1e-15 floor lets derivatives that are exactly zero pass.
                EXPECT_LE(std::fabs(value - middle), 0.001 * std::fabs(middle) + 1e-15)
                    << DERIVATIVE_NAMES[k] << " at Mach " << machs[i];
            }
        }
    }
}

// The compiled records as a registry: every surface has real chords, spans and
// heights, every control's chord ratio lies in (0, 1] and its stations on
// its planform; mass shares are positive.
TEST(AeroRecords, EveryRecordIsSound) {
    FlightModelState state{};
    for (RecordSet set : {RecordSet::VariantThree, RecordSet::TypeB}) {
        SCOPED_TRACE(int(set));
        selectRecordSet(set, state);
        estimateAt(CRUISE);
        const FlightModelParameters& p = FlightModel.params;
        for (const SurfacePlanform* s : {&p.wing, &p.horizontalTail, &p.verticalTail}) {
            Chords c = chordsOf(*s);
            EXPECT_GT(c.root, 0.0);
            EXPECT_GT(c.tip, 0.0);
            // Each panel's tip station must lie outboard of its root station.
            EXPECT_GT(s->tipSpan - s->rootSpan, 0.0);
            EXPECT_GT(s->massFactor, 0.0);
        }
        EXPECT_GT(p.verticalTail.tipSpan, 0.0);  // a fin height for the inertia
        struct Control {
            const ControlSpan* span;
            const SurfacePlanform* on;
            double ratio;
        };
        for (const Control& c : {Control{&p.aileronSpan, &p.wing, FlightModel.aileronGeometry.chordRatio},
                                 Control{&p.flaperonSpan, &p.wing, FlightModel.flaperonGeometry.chordRatio},
                                 Control{&p.stabilatorSpan, &p.horizontalTail, FlightModel.stabilatorGeometry.chordRatio},
                                 Control{&p.rudderSpan, &p.verticalTail, FlightModel.rudderGeometry.chordRatio}}) {
            EXPECT_GT(c.ratio, 0.0);
            // The 1e-12 allowance lets a ratio of exactly 1 pass after rounding.
            EXPECT_LE(c.ratio, 1.0 + 1e-12);
            EXPECT_GE(c.span->innerStation, c.on->rootSpan);
            EXPECT_LE(c.span->outerStation, c.on->tipSpan);
            EXPECT_LT(c.span->innerStation, c.span->outerStation);
        }
        EXPECT_GT(p.body.radius, 0.0);
        EXPECT_GT(p.body.afterbodyLength, 0.0);
        EXPECT_GT(p.body.massFactor + p.contentsMassFactor, 0.0);
        // Only the first engineCount engines are checked.
        for (int i = 0; i < p.engineCount; ++i) EXPECT_GT(p.engines[i].massShare, 0.0);
    }
    // The seat's one surface is real too.
    FlightModelState seat{};
    // Selection alone must already give the seat a real surface, with no step taken.
    SelectFlightModel(5, seat);
    Chords c = chordsOf(FlightModel.params.wing);
    EXPECT_GT(c.root, 0.0);
    EXPECT_GT(FlightModel.params.wing.tipSpan, 0.0);
}

}  // namespace
