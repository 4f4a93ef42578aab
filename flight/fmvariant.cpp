#include "flight/fmvariant.h"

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

// PENDING: BuildAeroGeometry, the flow angles, EstimateAeroDerivatives and the
// pitch-rate authority (aerodynamic build-up and derivative estimation). Until
// they come the flow angles are 0 and the derivatives stay as set.
void estimateAerodynamics() {
    w.fm.angleOfAttack = 0.0;
    w.fm.sideslip = 0.0;
    w.wingAlpha = 0.0;
    w.tailAlpha = 0.0;
    w.alphaRate = 0.0;
}
// PENDING: the autopilot and the auto-throttle (control laws).
void runAutopilot() {}
void runAutoThrottle() {}
// PENDING: nose-wheel steering (control laws); the wheel stays straight.
void steerNoseWheel() { w.fm.noseWheelAngle = 0.0; }
// PENDING: landing gear and ground contact; no gear force, the on-ground bit
// is left as the hand-over set it.
void runGroundContact() {}
// PENDING: the control-law selector (ground, reverted and normal laws, flaps,
// leading edges, speed brake). Until it comes the surfaces the laws write
// stay neutral; flaps and speed brake stay where they are.
void selectControlLaws() {
    FlightModelState& fm = w.fm;
    fm.aileron = 0.0;
    fm.stabilator = 0.0;
    fm.stabilatorDifferential = 0.0;
    fm.rudder = 0.0;
    fm.flaperonDifferential = 0.0;
    fm.leadingEdgeFlaps = 0.0;
    fm.leadingEdgeDifferential = 0.0;
}
// PENDING: the aerodynamic forces and moments (and the wing vapour bits); no
// aerodynamic force acts until they come.
void applyAerodynamicForces() {}

}  // namespace

void StepPlayerAircraft() {
    ClearForceSums();
    UpdateFmAtmosphere();
    UpdateMassProperties();
    BuildAttitudeMatrix();
    UpdateAirData();
    estimateAerodynamics();
    runAutopilot();
    runAutoThrottle();
    RunEngines();
    steerNoseWheel();
    runGroundContact();
    selectControlLaws();
    applyAerodynamicForces();
    ApplyEngineForces();
    SumForcesAndMoments();
    IntegrateRatesAndVelocity();
    IntegratePositionAndAttitude();
}

void InitPlayerAircraftModel(FlightModelState& state) {
    FlightModelParameters& p = w.params;
    p = {};
    w.derivatives = {};
    w.fullAftPitchRate = 0.0;
    w.fullForwardPitchRate = 0.0;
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
    // PENDING: the empty centre of gravity and inertia (and the engines'
    // inertias) come from the airframe mass estimation; until then figures of
    // the airframe's size stand in.
    p.emptyCentreOfGravity = {9.2, 0.0, 0.0};
    p.emptyInertia = {32000.0, 170000.0, 195000.0};
    p.pilotPoint = {15.6, 0.0, -1.1};
    p.fuelTankFore = 12.5;
    p.fuelTankAft = 6.5;
    p.referenceArea = Q71_REFERENCE_AREA;
    p.span = Q71_SPAN;
    p.meanChord = Q71_MEAN_CHORD;
    p.referenceLength = {Q71_SPAN, Q71_MEAN_CHORD, Q71_SPAN};
    p.rollRateGain = 4.71238884;
    p.yawGain = 0.0;
    p.downwashGradient = 0.75;
    state.stepRoutine = StepPlayerAircraft;
    state.modelNumber = 3;
    state.attitudeMode = 0;
    setSpoolFromThrottle(state);
}

// PENDING: the ejection sequence (phase timer and phases, the seat rocket,
// the seat's drag and parachute, its contact point). Until it comes the seat
// falls as a rigid body under gravity alone.
void StepEjectionSeat() {
    ClearForceSums();
    UpdateFmAtmosphere();
    UpdateMassProperties();
    BuildAttitudeMatrix();
    UpdateAirData();
    SumForcesAndMoments();
    IntegrateRatesAndVelocity();
    IntegratePositionAndAttitude();
}

void InitEjectionSeatModel(FlightModelState& state) {
    FlightModelParameters& p = w.params;
    p = {};
    w.derivatives = {};
    w.fullAftPitchRate = 0.0;
    w.fullForwardPitchRate = 0.0;
    p.options[0] = FM_OPT0_THRUST_VECTORING;
    p.engineCount = 1;
    p.engines[0].maxDryThrust = 5000.0;
    p.engines[0].dryFuelCoefficient = 0.0005;
    p.emptyMass = 100.0;
    p.emptyInertia = {2500.0, 2500.0, 2500.0};
    state.engines[0].vectorPitch = 1.7453292;
    state.fuelMass = 2.0;
    state.stepRoutine = StepEjectionSeat;
    state.modelNumber = 5;
    state.attitudeMode = 0;
}
