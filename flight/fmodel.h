// The player's six-degree-of-freedom flight model: its state record, its one
// working set and the interface that selects a variant and steps it. The
// record (PlayerFlightModel) holds the model's whole persistent state between
// steps; each step loads it into the workspace (FlightModel), runs the
// selected variant's pipeline of blocks on the workspace and stores it back.
// The variant's parameters live only in the workspace, so one model exists at
// a time: the player's. Game thread only.
//
// Decisions this model makes where the description leaves them open:
// - Variants 1, 2 and 4 are left out; SelectFlightModel refuses them like any
//   other number. Variant 3 flies the player's Q-71; variant 5 the ejection
//   seat.
// - Attitude mode 1 integrates a second set of heading, pitch and roll
//   measured from a reference frame pitched 90 degrees nose-up from the earth
//   frame (M = ALT_FRAME x R(heading', pitch', roll')). Its singular attitude is
//   the nose level, pointing due north or south; mode 1 is used only beyond
//   30 degrees of pitch. The record always holds the true angles: mode 1
//   converts them to the second set through the orientation matrix, integrates
//   that set and converts back through the matrix. The 60 / 30 degree switch
//   tests the true pitch.
// - The stiff damping of the yaw axis drives the yaw rate toward the pedals x
//   the variant's yaw gain; a positive (right) pedal asks for a positive
//   (nose-right) yaw rate.
// - Each axis's stiff damping uses the reference length of its damping
//   moment: the span for roll and yaw, the mean chord for pitch.
// - Variant 3's values no description gives: pilot's eye point (15.6, 0,
//   -1.1) m, internal fuel tank from x = 6.5 to x = 12.5 m, option byte 0 =
//   0x12 (afterburner, automatic flap schedule; no thrust vectoring), option
//   byte 1 = 0x0E (stiff damping of yaw, pitch and roll; pitch-rate authority).
// Body axes are x forward, y right, z down, with x measured from the tail of
// the airframe (the nose leg stands at x = 13.4 m).
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/vecmath.h"

// One engine's state in the record.
struct EngineRecord {
    std::uint8_t running;            // burns and gives thrust; cleared for all when the fuel runs out
    std::uint8_t afterburnerLocked;  // the throttle maps to dry power only
    double throttle;                 // 0 to 1, from the cockpit or the auto-throttle
    double thrust;                   // N
    double afterburnerFraction;      // 0 to 1
    double spool;                    // engine speed as a fraction, lagging the demand
    double vectorYaw, vectorPitch;   // rad, with thrust vectoring only
};

constexpr int FM_ENGINES = 4;

// A variant's step: works on the workspace, no arguments.
using FlightModelStep = void (*)();

// statusFlags bits.
constexpr std::uint8_t FM_STATUS_SPEED_BRAKE_DEMAND = 1u << 0;
constexpr std::uint8_t FM_STATUS_AUTO_FLAPS = 1u << 1;
constexpr std::uint8_t FM_STATUS_AUTOPILOT = 1u << 3;
constexpr std::uint8_t FM_STATUS_PLANE_BIT = 1u << 4;
constexpr std::uint8_t FM_STATUS_GEAR_DOWN = 1u << 6;
constexpr std::uint8_t FM_STATUS_ON_GROUND = 1u << 7;
// systemFlags bits.
constexpr std::uint8_t FM_SYSTEM_POSITION_FROZEN = 1u << 0;
constexpr std::uint8_t FM_SYSTEM_WHEEL_BRAKES = 1u << 1;
constexpr std::uint8_t FM_SYSTEM_PAVED = 1u << 5;
constexpr std::uint8_t FM_SYSTEM_STALL = 1u << 6;
constexpr std::uint8_t FM_SYSTEM_REVERSION = 1u << 7;
// vapourFlags bits.
constexpr std::uint8_t FM_VAPOUR_LEFT = 1u << 1;
constexpr std::uint8_t FM_VAPOUR_RIGHT = 1u << 2;

// The player's flight-model record, cleared before each reset. It holds a
// function pointer and is never written to a file or sent over the network.
// Field classes (FlightModelFields): "in" fields are written by the set-up and
// per-frame hand-over and only read by the model (never stored back), "out"
// fields are written by the model (never loaded), "state" fields are both.
// Positions in metres (x north along heading 0, y east, z down), velocities in
// m/s, angles in radians, masses in kg.
struct FlightModelState {
    FlightModelStep stepRoutine;     // set by the variant's initialisation
    std::uint8_t modelNumber;        // set by the variant's initialisation
    std::uint8_t attitudeMode;       // state: 0 heading/pitch/roll, 1 the second angle set
    std::uint8_t statusFlags;        // state: FM_STATUS_*
    std::uint8_t systemFlags;        // state: FM_SYSTEM_*
    std::uint8_t vapourFlags;        // state: FM_VAPOUR_*
    std::uint8_t autopilotMode;      // in: 0-7
    // The autopilot block (in).
    double commandedTrack;           // rad
    double commandedAltitude;        // down coordinate, m
    double selectedSpeed;            // the auto-throttle's true airspeed, m/s
    Vector3 targetPoint;             // m
    double minimumClimbAngle;        // rad
    double rollStick, pitchStick, rudderPedals;  // in: -1 to 1
    double flapLever;                // in: 0 to 1
    double pitchTrim;                // in
    double leftBrake, rightBrake;    // in: 0 to 1
    double groundSteeringCommand;    // in: the autopilot's ground-steering scratch
    // Control surfaces (rad; out unless marked state).
    double aileron, stabilator, stabilatorDifferential, rudder;
    double flaps;                    // state
    double flaperonDifferential, leadingEdgeFlaps, leadingEdgeDifferential, noseWheelAngle;
    double speedBrake;               // state: 0 to the variant's full extension
    Vector3 position;                // state
    double heading;                  // state: 0 to 2 pi
    double pitch;                    // state
    double roll;                     // state: -pi to pi
    Matrix3 orientation;             // out: body to earth, rebuilt every step
    double angleOfAttack, sideslip;  // out
    Vector3 earthVelocity;           // out
    Vector3 bodyVelocity;            // state: u, v, w air-relative, body axes
    Vector3 bodyAcceleration;        // state: u', v', w'
    Vector3 bodyRates;               // state: p, q, r
    Vector3 angularAcceleration;     // state: p', q', r'
    // Air data (out).
    double trueAirspeed, equivalentAirspeed, mach, groundSpeed, track, dynamicPressure;
    Vector3 externalForce, externalMoment;  // in: N and N m, body axes
    double storesDrag;               // in: drag coefficient of the carried stores
    EngineRecord engines[FM_ENGINES];  // state; the hand-over uses the first two
    double groundLevel;              // in: down coordinate of the terrain, m
    Vector3 wind;                    // in: earth axes, m/s
    double fuelMass;                 // state: kg
    double storesMass;               // in: kg
    double pilotLoadFactor;          // out: g at the pilot's seat
    Vector3 pilotOffset;             // out: the pilot's eye from the centre of gravity, earth axes
    double fuelFlow;                 // out: kg/s of the step
    std::uint8_t ejectionPhase;      // state: the ejection seat's phase
};

enum class FieldClass : std::uint8_t { Setup, In, Out, State };

struct FlightModelField {
    const char* name;
    std::size_t offset;
    std::size_t size;
    FieldClass fieldClass;
};

// Every field of FlightModelState with its class, in record order. Setup
// fields (stepRoutine, modelNumber) are written by the initialisation only.
extern const FlightModelField FlightModelFields[];
extern const int FlightModelFieldCount;

// Parameters of one engine (set by the variant).
struct EngineParameters {
    Vector3 massPosition;            // read only by the inertia estimation
    Vector3 thrustPoint;             // m, body axes
    double idleFraction;
    double maxDryThrust;             // N
    double afterburnerThrust;        // N
    double massShare, length, diameter;
    Vector3 inertia;                 // kg m2, estimated
    double dryFuelCoefficient;       // kg/s per N x 9.81
    double afterburnerFuelCoefficient;
};

// Option byte 0 bits.
constexpr std::uint8_t FM_OPT0_AFTERBURNER = 1u << 1;
constexpr std::uint8_t FM_OPT0_FLAP_SCHEDULE = 1u << 4;
constexpr std::uint8_t FM_OPT0_THRUST_VECTORING = 1u << 6;
constexpr std::uint8_t FM_OPT0_REVERSE_LOCKED = 1u << 7;
// Option byte 1 bits.
constexpr std::uint8_t FM_OPT1_YAW_DAMPING = 1u << 1;
constexpr std::uint8_t FM_OPT1_PITCH_DAMPING = 1u << 2;  // also the pitch-rate authority
constexpr std::uint8_t FM_OPT1_ROLL_DAMPING = 1u << 3;

// One panel of a lifting surface (the wing's and the horizontal tail's right
// half; the whole fin), in metres: x forward from the aft end of the fuselage,
// the span coordinate outward from the plane of symmetry (up for the fin),
// z down. Then the component's mass data for the inertia estimation.
struct SurfacePlanform {
    double rootSpan, rootZ, rootTrailingX, rootLeadingX;
    double tipSpan, tipZ, tipTrailingX, tipLeadingX;
    double massFactor;               // share of the empty mass
    Vector3 componentInertia;        // kg m2, estimated
};

// Span stations and chords (m) of a control surface on its planform.
struct ControlSpan {
    double innerStation, innerChord, outerStation, outerChord;
};

// The fuselage, in metres.
struct BodyShape {
    double afterbodyLength, bodyLength, noseLength;
    double massCentreX;              // x of the fuselage's mass centre
    double radius;
    double massFactor;               // share of the empty mass
};

// The variant's aerodynamic scalars the derivative estimation reads.
struct AeroScalars {
    double cleanMaxLift;             // maximum lift coefficient, clean
    double zeroAlphaLift;            // lift coefficient at zero angle of attack, clean
    double flapLiftIncrement, flapTravel;              // at full flap (rad)
    double leadingEdgeLiftIncrement, leadingEdgeTravel;  // at full leading-edge flap (rad)
    double liftRate;                 // lift coefficient per rad/s of angle-of-attack rate
    double zeroLiftDrag;             // subsonic
    double waveDragRise, waveDragStartMach, waveDragEndMach;
    double yawDampingLift;           // yaw damping per CL^2
    double yawDampingDrag;           // yaw damping per zero-lift drag coefficient
    double positiveLoadLimit, negativeLoadLimit;  // g, the pitch-rate authority's
};

// A point of the airframe that meets the ground (body axes, m).
struct ContactPoint {
    Vector3 point;
    double spring;                   // N/m
    double damping;                  // N s/m
};
constexpr int FM_CONTACT_POINTS = 10;

// The selected variant's parameters; cleared by every initialisation.
struct FlightModelParameters {
    std::uint8_t options[2];
    int engineCount;
    EngineParameters engines[FM_ENGINES];
    double emptyMass;                // kg
    Vector3 emptyCentreOfGravity;    // m, body axes
    Vector3 emptyInertia;            // Ix, Iy, Iz kg m2 (principal)
    Vector3 pilotPoint;              // m, body axes
    double fuelTankFore, fuelTankAft;  // x of the fuel tank's ends, m
    Vector3 referenceLength;         // per axis (roll, pitch, yaw) for the stiff damping, m
    double rollRateGain;             // roll-rate command at full stick, rad/s
    double yawGain;                  // yaw-rate command at full pedal, rad/s
    double downwashGradient;
    double autoThrottleIntegral;     // state of the auto-throttle between steps
    // The airframe's planforms and controls (the seat has the wing and the
    // flaperon only).
    SurfacePlanform wing, horizontalTail, verticalTail;
    ControlSpan aileronSpan, stabilatorSpan, rudderSpan, flaperonSpan;
    BodyShape body;
    Vector3 bodyInertia;             // kg m2, estimated
    double contentsMassFactor;       // the fuselage's second share of the empty mass
    AeroScalars aero;
    int contactCount;
    ContactPoint contacts[FM_CONTACT_POINTS];
    double ejectionTimer;            // s: the seat's phase timer
};

// Geometry of one surface, rebuilt every step (m, m2, rad).
struct SurfaceGeometry {
    double sectionLiftSlope;         // per rad
    double area;                     // both halves for the wing and the horizontal tail
    double span;                     // likewise
    double meanChord;                // mean of root and tip chord
    double aspectRatio;
    double taperRatio;
    double leadingEdgeSweep, halfChordSweep, quarterChordSweep;  // positive swept back
    double aeroCentreX;              // x of the panel's aerodynamic centre
    double dihedral;
};

struct ControlGeometry {
    double chordRatio;               // control chord over surface chord, mean of the two stations
};

struct BodyGeometry {
    double diameter, crossSection, volume, projectedArea, wettedArea, finenessRatio;
};

// The aerodynamic derivatives of the step (per rad and non-dimensional; the
// rates enter as p b / 2V, q c / 2V, r b / 2V).
struct AeroDerivatives {
    double wingLiftSlope, tailLiftSlope, totalLiftSlope, liftRateCoefficient, stabilatorLiftPower;
    double flapLiftPerRadian, leadingEdgeLiftPerRadian, liftFor1g, maxLift, minLift, zeroAlphaLift;
    double inducedDragFactor, zeroLiftDrag;
    double sideForceSlope, rudderSideForce, yawStability, yawDamping, rudderYawPower;
    double pitchDamping, pitchStability, stabilatorPitchPower, zeroAlphaPitch;
    double rollDamping, aileronRollPower, dihedralEffect, rudderRollPower, flaperonRollPower, stabilatorRollPower;
};

// The model's working set: a copy of the record, the step's signals and the
// selected variant's parameters.
struct FlightModelWorkspace {
    FlightModelState fm;             // the record's copy for the step
    double dt;                       // s: the sub-step
    // Atmosphere and air data.
    double density, seaLevelDensity, densityRatioTerm, temperature, speedOfSound, pressure, heightKm;
    Vector3 groundVelocity;          // earth axes, wind included
    Vector3 bodyGroundVelocity;      // the same in body axes (for the gear)
    double wingAlpha, tailAlpha, alphaRate;
    // Force and moment sums of the step, body axes.
    Vector3 aeroForce, aeroMoment, engineForce, engineMoment, gearForce, gearMoment;
    Vector3 totalForce, totalMoment;
    // Mass properties of the step.
    double mass;
    Vector3 centreOfGravity;
    Vector3 inertia;                 // Ix, Iy, Iz
    double thrustMomentCoefficient;
    // The step's airframe geometry and reference values: S (m2), b, c (m),
    // the horizontal tail's area Sh (m2).
    SurfaceGeometry wingGeometry, tailGeometry, finGeometry;
    ControlGeometry aileronGeometry, stabilatorGeometry, rudderGeometry, flaperonGeometry;
    BodyGeometry bodyGeometry;
    double referenceArea, referenceSpan, referenceChord, tailArea;
    AeroDerivatives derivatives;
    double gearMomentCoefficient;    // gear pitching moment / (q S c), for the control laws
    // Pitch-rate commands at full aft and full forward stick, rad/s.
    double fullAftPitchRate, fullForwardPitchRate;
    FlightModelParameters params;
};

// The player's record and the one workspace.
extern FlightModelState PlayerFlightModel;
extern FlightModelWorkspace FlightModel;

// Initialises the variant (3 the player's aircraft, 5 the ejection seat) on
// the record; any other number is fatal "Bad model (%ld)\n".
void SelectFlightModel(long modelNumber, FlightModelState& state);
// One sub-step of dt seconds: load, the variant's step, store.
void StepFlightModel(double dt, FlightModelState& state);
// Copies the in and state fields of the record into the workspace, and the
// state and out fields back.
void LoadFlightModelState(const FlightModelState& state);
void StoreFlightModelState(FlightModelState& state);
// The per-frame driver of the player's control pass: ceil(frame time x 10)
// sub-steps, twice as many within 10 m of the ground.
void RunPlayerFlightModel();

// The blocks of the pipelines, each working on FlightModel.
void ClearForceSums();
void UpdateFmAtmosphere();
void UpdateMassProperties();
void BuildAttitudeMatrix();
void UpdateAirData();
void RunEngines();
void ApplyEngineForces();
void SumForcesAndMoments();
void IntegrateRatesAndVelocity();
void IntegratePositionAndAttitude();
// The density ratio of the model's atmosphere at a height (m above sea level).
double FmDensityRatio(double height);
