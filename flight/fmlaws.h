// The player's fly-by-wire layer, the autopilot and the auto-throttle, and the
// aerodynamic force block. Each law is a block without arguments that reads
// and writes FlightModel: it computes the moment coefficient the commanded
// rate needs within one sub-step, takes off what damping, stability and the
// other surfaces already give and divides by a surface's control power;
// surfaces are used in a fixed order, each clamped to its travel. The
// autopilot and the auto-throttle run early in the step and overwrite the
// stick, pedal, brake and throttle inputs the laws then read (the pilot's
// values return with the next step's load).
//
// Decisions: positive pedals yaw the nose left (the rudder deflects positive,
// trailing edge left; the nose wheel turns by minus the pedals, its angle
// positive to the right). The autopilot's mode numbers are the cockpit's (0 flies to the
// target point, 1 and 2 hold track and altitude, 3 speed only, 4 levels the
// wings, 5 tanker, 6 take-off, 7 landing). When the thrust-vector power Bv
// is tiny (|Bv| < 1e-9, engines at idle) the vector angle is 0 and the
// stabilator takes the whole pitch demand. The track-and-climb law's bank
// command keeps its vertical term at half a g or more, so a steep wanted
// descent never asks for inverted flight.
#pragma once

// The variant's control-law parameters (radians unless stated).
struct ControlLawParameters {
    double secondRollRate;           // rad/s: the velocity-vector law's command at 90 degrees of alpha
    double sideslipAuthority;
    double alphaCommand;             // at full stick
    double aileronTravel, stabilatorTravel, differentialStabilatorTravel, rudderTravel;
    double fullFlap, flaperonDifferentialLimit;
    double leadingEdgeCruise, leadingEdgeFull, differentialLeadingEdgeTravel;
    double fullSpeedBrake;
    double yawDampingGain, yawRateGain, pitchGain, alphaGain, alphaRateGain, rollGain;
    double thrustVectorTravel;
    double autopilotRollGain, autopilotPitchGain;
    double throttleProportional, throttleIntegral, throttleAcceleration, throttleAccelerationBias;
    double speedBrakeArea, secondDragArea;  // m2
    double undercarriageDrag;
};
// Variant 3's values.
extern const ControlLawParameters Q71ControlLaws;

// The autopilot's working values kept from step to step.
extern double AutopilotTurnRate;
extern double PitchRateCommand;

void YawLaw();
void RollRateLaw();
void VelocityVectorRollLaw();
void GroundRudderLaw();
void DirectPitchLaw();
void DirectRollLaw();
void PitchRateLaw();
void AlphaCommandPitchLaw();
void FlapSchedule();
void LeadingEdgeSchedule();
void SpeedBrakeActuator();
void NoseWheelSteering();
void RunAutopilot();
void RunAutoThrottle();
// Variant 3's selector: the ground laws below 20 m/s on the ground, the
// reversion laws while systemFlags bit 7 is set and an engine runs, the
// normal laws otherwise; then flaps, leading edges and the speed brake.
void SelectControlLaws();
// The roll allocation shared by the lateral laws: flaperons, ailerons,
// differential stabilator, differential leading edge, from the needed rolling
// moment coefficient.
void AllocateRoll(double needed);
// The aerodynamic forces and moments of the step into aeroForce and
// aeroMoment, and the wing vapour bits.
void ApplyAerodynamicForces();
