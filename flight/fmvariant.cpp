#include "flight/fmvariant.h"

#include "flight/aeroest.h"
#include "flight/fmgear.h"
#include "flight/fminertia.h"
#include "flight/fmlaws.h"
#include "flight/fmodel.h"
#include "sim/gamestate.h"

namespace {

FlightModelWorkspace& w = FlightModel;

// The steady spool of a running engine at its throttle, the idle fraction of
// a stopped one.
void setSpoolFromThrottle(FlightModelState& state) {
    const FlightModelParameters& p = w.params;
    for (int i = 0; i < p.engineCount; ++i) {
        EngineRecord& e = state.engines[i];
        double idle = p.engines[i].idleFraction;
        if (!e.running) {
            e.spool = idle;
            continue;
        }
        double demand;
        if ((p.options[0] & FM_OPT0_AFTERBURNER) && !e.afterburnerLocked)
            demand = idle + (1.0 - idle) * e.throttle / MilitaryPowerFraction;
        else
            demand = idle + (1.0 - idle) * e.throttle;
        e.spool = demand > 1.0 ? 1.0 : demand;
    }
}

// The first block's aerodynamic part: geometry, flow angles, derivatives and,
// where the variant asks for it, the pitch-rate authority.
void estimateAerodynamics() {
    BuildAeroGeometry();
    UpdateFlowAngles();
    EstimateAeroDerivatives();
    if (w.params.options[1] & FM_OPT1_PITCH_DAMPING) UpdatePitchRateAuthority();
}
}  // namespace

void StepPlayerAircraft() {
    ClearForceSums();
    UpdateFmAtmosphere();
    UpdateMassProperties();
    BuildAttitudeMatrix();
    UpdateAirData();
    estimateAerodynamics();
    RunAutopilot();
    RunAutoThrottle();
    RunEngines();
    NoseWheelSteering();
    RunGroundContact();
    SelectControlLaws();
    ApplyAerodynamicForces();
    ApplyEngineForces();
    SumForcesAndMoments();
    IntegrateRatesAndVelocity();
    IntegratePositionAndAttitude();
}

void InitPlayerAircraftModel(FlightModelState& state) {
    FlightModelParameters& p = w.params;
    // The derivatives lie outside the parameters: the first step estimates them.
    p = {};
    w.fullAftPitchRate = 0.0;
    w.fullForwardPitchRate = 0.0;
    AutopilotTurnRate = 0.0;
    PitchRateCommand = 0.0;
    p.options[0] = FM_OPT0_AFTERBURNER | FM_OPT0_FLAP_SCHEDULE;
    p.options[1] = FM_OPT1_YAW_DAMPING | FM_OPT1_PITCH_DAMPING | FM_OPT1_ROLL_DAMPING;
    p.engineCount = 2;
    for (int i = 0; i < 2; ++i) {
        EngineParameters& e = p.engines[i];
        double side = i == 0 ? -1.0 : 1.0;
        e.massPosition = {5.0, side, 0.0};
        e.thrustPoint = {3.64, side, 0.0};
        e.idleFraction = 0.5;
        e.maxDryThrust = 93600.0;
        e.afterburnerThrust = 62400.0;
        e.massShare = 0.13;
        e.length = 4.85;
        e.diameter = 1.2;
        e.dryFuelCoefficient = 5e-05;
        e.afterburnerFuelCoefficient = 0.0005;
    }
    p.emptyMass = 14970.0;
    p.pilotPoint = {15.6, 0.0, -1.1};
    p.fuelTankFore = 12.5;
    p.fuelTankAft = 6.5;
    p.referenceLength = {Q71_SPAN, Q71_MEAN_CHORD, Q71_SPAN};
    p.rollRateGain = 4.71238884;
    p.yawGain = 0.0;
    p.downwashGradient = 0.75;
    // Planforms (m): root span, root z, root trailing and leading x, tip
    // span, tip z, tip trailing and leading x; then the mass share.
    p.wing = {0.0, -0.49, 2.45, 12.25, 6.78, 0.0, 4.5, 6.16, 0.25, {}};
    p.horizontalTail = {1.96, -0.24, 0.0, 3.84, 4.46, -0.24, 0.46, 1.69, 0.02, {}};
    p.verticalTail = {-0.53, 0.0, 0.8, 7.0, 3.69, 0.0, 3.0, 4.8, 0.03, {}};
    p.aileronSpan = {4.52, 0.79, 5.92, 0.79};
    p.stabilatorSpan = {1.96, 3.84, 4.46, 1.23};
    p.rudderSpan = {0.68, 1.45, 3.69, 1.45};
    p.flaperonSpan = {2.03, 1.19, 4.52, 1.19};
    p.body = {16.55, 16.55 + 2.45, 2.45, 11.0, 0.73, 0.3};
    p.contentsMassFactor = 0.14;
    AeroScalars& a = p.aero;
    a.cleanMaxLift = 0.9;
    a.zeroAlphaLift = 0.0;
    a.flapLiftIncrement = 0.5;
    a.flapTravel = 0.61086522;
    a.leadingEdgeLiftIncrement = 0.3;
    a.leadingEdgeTravel = 0.5235987599999999;
    a.liftRate = -0.5;
    a.zeroLiftDrag = 0.015;
    a.waveDragRise = 0.008;
    a.waveDragStartMach = 0.85;
    a.waveDragEndMach = 1.1;
    a.yawDampingLift = -0.009;
    a.yawDampingDrag = -0.4;
    a.positiveLoadLimit = 9.0;
    a.negativeLoadLimit = -3.5;
    // Where the airframe meets the ground without its wheels: nose, three
    // belly points, tail bumper, wing tips, tail tips and the fin's tip.
    const double belly = 500000.0, bellyDamping = 120000.0;
    const double tips = 300000.0, tipDamping = 60000.0;
    p.contactCount = 10;
    const ContactPoint contacts[10] = {
        {{18.6, 0.0, 0.4}, belly, bellyDamping},   {{13.0, 0.0, 0.75}, belly, bellyDamping},
        {{9.0, 0.0, 0.8}, belly, bellyDamping},    {{4.5, 0.0, 0.75}, belly, bellyDamping},
        {{0.3, 0.0, 0.5}, belly, bellyDamping},    {{5.33, -6.78, 0.0}, tips, tipDamping},
        {{5.33, 6.78, 0.0}, tips, tipDamping},     {{1.08, -4.46, -0.24}, tips, tipDamping},
        {{1.08, 4.46, -0.24}, tips, tipDamping},   {{3.9, 0.0, -3.69}, tips, tipDamping},
    };
    for (int i = 0; i < 10; ++i) p.contacts[i] = contacts[i];
    state.stepRoutine = StepPlayerAircraft;
    state.modelNumber = 3;
    state.attitudeMode = 0;
    setSpoolFromThrottle(state);
    // About (39,750, 208,450, 241,640) kg m2 about a centre of gravity at
    // x = 7.93 m, z = -0.09 m.
    EstimateAirframeInertia();
}
