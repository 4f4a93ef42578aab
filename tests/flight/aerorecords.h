// The two record sets the aerodynamic and inertia estimates are tested on:
// variant 3 as the program selects it, and type B, a small test-only
// airframe of another shape (unswept tapered wing of aspect ratio 6 and taper
// 0.5 with dihedral, conventional tails, one engine on the centre line, mass
// shares summing to 0.8). tools/aeroref.py holds the same records.
#pragma once

#include "flight/aeroest.h"
#include "flight/fminertia.h"
#include "flight/fmodel.h"

enum class RecordSet { VariantThree, TypeB };

inline void selectRecordSet(RecordSet set, FlightModelState& state) {
    SelectFlightModel(3, state);
    if (set == RecordSet::VariantThree) return;
    FlightModelParameters& p = FlightModel.params;
    p.wing = {0.0, 0.3, 6.0, 8.0, 4.5, 0.1, 6.75, 7.75, 0.15, {}};
    p.horizontalTail = {0.5, -0.1, 0.6, 2.0, 2.2, -0.1, 0.7, 1.4, 0.02, {}};
    p.verticalTail = {0.4, 0.0, 0.6, 2.4, 2.4, 0.0, 0.3, 1.2, 0.02, {}};
    p.aileronSpan = {3.0, 0.3, 4.2, 0.25};
    p.stabilatorSpan = {0.5, 0.45, 2.2, 0.25};
    p.rudderSpan = {0.6, 0.5, 2.3, 0.3};
    p.flaperonSpan = {0.6, 0.5, 2.9, 0.35};
    p.body = {8.0, 9.5, 1.5, 6.5, 0.6, 0.25};
    p.contentsMassFactor = 0.1;
    p.emptyMass = 5000.0;
    p.engineCount = 1;
    p.engines[1] = {};
    p.engines[0].massPosition = {4.0, 0.0, 0.0};
    p.engines[0].massShare = 0.26;
    p.engines[0].length = 3.0;
    p.engines[0].diameter = 0.9;
    p.downwashGradient = 0.4;
    AeroScalars& a = p.aero;
    a.cleanMaxLift = 1.3;
    a.zeroAlphaLift = 0.1;
    a.flapLiftIncrement = 0.6;
    a.flapTravel = 0.6981317;
    a.leadingEdgeLiftIncrement = 0.2;
    a.leadingEdgeTravel = 0.34906585;
    a.liftRate = -0.3;
    a.zeroLiftDrag = 0.022;
    a.waveDragRise = 0.01;
    a.waveDragStartMach = 0.8;
    a.waveDragEndMach = 1.05;
    a.yawDampingLift = -0.01;
    a.yawDampingDrag = -0.3;
    a.positiveLoadLimit = 7.0;
    a.negativeLoadLimit = -3.0;
    EstimateAirframeInertia();
}

// The workspace as a sub-step leaves it before the derivative estimate, set
// directly: Mach number, flaps (rad), stall flag, the flow angles (rad, rad/s),
// centre-of-gravity x (m), mass (kg) and dynamic pressure (Pa).
struct AeroPoint {
    double mach, flaps, leadingEdgeFlaps;
    int stall;
    double alpha, wingAlpha, alphaRate, xcg, mass, dynamicPressure;
};

inline void estimateAt(const AeroPoint& a) {
    FlightModelWorkspace& w = FlightModel;
    w.fm.mach = a.mach;
    w.fm.flaps = a.flaps;
    w.fm.leadingEdgeFlaps = a.leadingEdgeFlaps;
    w.fm.statusFlags = 0;
    w.fm.systemFlags = a.stall ? FM_SYSTEM_STALL : 0;
    w.fm.angleOfAttack = a.alpha;
    w.wingAlpha = a.wingAlpha;
    w.alphaRate = a.alphaRate;
    w.centreOfGravity = {a.xcg, 0.0, 0.0};
    w.mass = a.mass;
    w.fm.dynamicPressure = a.dynamicPressure;
    BuildAeroGeometry();
    EstimateAeroDerivatives();
}

// The 28 derivatives in the order of the record.
inline const double* derivativeValues(const AeroDerivatives& d) { return &d.wingLiftSlope; }
constexpr int DERIVATIVE_COUNT = 28;
static_assert(sizeof(AeroDerivatives) == DERIVATIVE_COUNT * sizeof(double));
constexpr const char* DERIVATIVE_NAMES[DERIVATIVE_COUNT] = {
    "wingLiftSlope", "tailLiftSlope", "totalLiftSlope", "liftRateCoefficient", "stabilatorLiftPower",
    "flapLiftPerRadian", "leadingEdgeLiftPerRadian", "liftFor1g", "maxLift", "minLift", "zeroAlphaLift",
    "inducedDragFactor", "zeroLiftDrag", "sideForceSlope", "rudderSideForce", "yawStability", "yawDamping",
    "rudderYawPower", "pitchDamping", "pitchStability", "stabilatorPitchPower", "zeroAlphaPitch", "rollDamping",
    "aileronRollPower", "dihedralEffect", "rudderRollPower", "flaperonRollPower", "stabilatorRollPower",
};
