// The working record of the general flight model of computer-flown planes and
// of the AI's control laws. One plane at a time is loaded into it, worked on
// and stored back (the general flight model's step, or the AI's pass over one
// plane). Game thread only.
#pragma once

#include <cstdint>

#include "core/vecmath.h"

struct Flight;
struct Plane;
struct PlaneTypeData;
struct Weapon;

struct GeneralFlightState {
    Plane* plane;                  // the plane being processed
    std::int16_t planeId;
    const PlaneTypeData* typeRow;
    Vector3 position;              // m, world frame (north, east, down)
    Vector3 bodyVelocity;          // u, v, w m/s, body axes
    Vector3 worldVelocity;         // m/s, world frame, wind included
    // Attitude (rad) and its sines and cosines, computed once a frame at load.
    double heading, pitch, roll;
    double sinHeading, cosHeading, sinPitch, cosPitch, sinRoll, cosRoll;
    double headingAtFrameStart;    // heading as loaded
    double rollRate, pitchRate, yawRate;             // p, q, r rad/s: the lagged rates
    double stepRollRate, stepPitchRate, stepYawRate; // rates that advance the attitude this sub-step
    double rollRateDemand, pitchRateDemand, yawRateDemand;
    double speed;                  // m/s, never below 0.001
    double groundSpeed;            // m/s, horizontal world speed
    double track;                  // rad, atan2(Y, X) of the world velocity
    double angleOfAttack;          // atan2(w, u)
    double sideslip;               // asin(v / speed)
    double requiredSpeed;          // m/s (on the ground the ground-speed target)
    double liftControl;
    Vector3 aeroForce, thrustForce, forceSum;  // N, body axes
    Vector3 bodyAcceleration;      // m/s2
    double mass;                   // kg
    // Air data of UpdateAtmosphere: kg/m3, ratio, K, m/s, Mach.
    double airDensity, densityRatio, temperature, speedOfSound, mach;
    double maxThrust;              // N: available full-throttle thrust this frame
    double dryThrust, reheatThrust;
    double maxLiftCoefficient;
    double wingArea, zeroLiftDrag, inducedDragFactor, gearHeight;  // from the type row
    double dynamicPressureArea;    // 0.5 rho V^2 S, each sub-step
    double groundLevel;            // down coordinate of the ground under the plane
    std::uint8_t onGround;
    double timeStep;               // s: the sub-step
    double lagFactor;              // body-rate lag of the sub-step
    // The AI control laws' demands and scratch.
    double throttleDemand;         // 0 to 1
    double requiredVerticalSpeed;  // m/s world down velocity wanted (negative climbs)
    double requiredHeading;        // rad
    double requiredBank;           // rad
    double bankError;              // rad
    double maxRollRate;            // rad/s, from the type row per step
    double minPitchRate, maxPitchRate;  // rad/s limits of the pitch-rate demand
    // What the AI's behaviours want of the steering laws, and the laws' working values.
    double trackDemand;            // rad/s: the turn rate wanted
    double requiredAltitude;       // m: the down coordinate wanted
    double terrainSinkLimit;       // m/s: the deepest down velocity the terrain ahead allows
    double headingError;           // rad: required heading less track
    double altitudeError;          // m: required altitude less the down coordinate
    double requiredPathAngle;      // rad: path angle wanted (rotor-craft: pitch attitude)
    double tiltLimit;              // rad: how far the rotor may tilt this pass
    // The AI pass's current flight and limits (LoadPlaneIntoFlightModel and
    // the Prepare*Step routines; valid during one UpdatePlaneAI).
    Flight* flight;                // the current plane's flight; null outside a pass
    double stepTime;               // s: the frame's step time (the AI's two step values)
    double aiStepTime;
    Weapon* incomingMissile;       // the plane's, as loaded
    double flapDemand;             // 0 to 1: liftControl moves toward it at the store
    std::uint8_t slowFlight[2];    // the two slow-flight flags, cleared each fixed-wing step
    double stallSpeed;             // m/s at the present mass and height
    double climbLimit;             // m/s down rate of best climb (negative), 0 without excess thrust
    double sustainedTurnRate;      // rad/s figure of the sustained turn
    double maxLoadFactor;          // g: the load limit of this pass (GetAILoadLimit)
    // The air target as made current by RefreshAirTarget.
    Vector3 targetPosition;        // m
    double targetSpeed;            // m/s
    // Ground-target geometry (ATTACKING VEHICLES): body-axis position and
    // velocity of the target relative to the plane, its distance and the
    // sight line's pitch rate.
    Vector3 groundTargetBody;      // m
    Vector3 groundTargetVelocity;  // m/s
    double groundTargetDistance;   // m
    double targetElevationRate;    // rad/s
    // The air target as the shoot tests see it (the AI's air combat keeps them).
    double range;                  // m to the air target
    double angleOffNose;           // rad: the target's angle off the plane's nose
    double aspectAngle;            // rad: the target's aspect angle
    // Air-combat geometry against the air target (or the missile copied into
    // the dummy plane), measured each pass by MeasureTargetGeometry.
    Plane* targetPlane;            // null: no target this pass
    Vector3 relativePosition;      // m: target less own position, world axes
    Vector3 relativePositionBody;  // the same in body axes
    Vector3 relativeVelocity;      // m/s: target less own world velocity
    Vector3 relativeVelocityBody;
    double targetDistance;         // m, horizontal
    double targetBearing;          // rad: atan2 of the relative position's east over north
    double liftVectorAngle;        // rad: atan2(y, -z) of relativePositionBody
    double targetElevation;        // rad: atan2(-z, x) of relativePositionBody
    double liftVectorAngleRate;    // rad/s
    double launchRange;            // m of the selected air weapon; 0 none
    // What launchRange was worked out for this pass (the plane, its air
    // target and the weapon type), so the release test need not redo it; -1 none.
    std::int16_t launchRangePlane = -1, launchRangeTarget = -1;
    int launchRangeType = -1;
    // Energy-manoeuvre figures of ComputeEnergyLimits.
    double maxAlpha, sustainedAlpha, attainableAlpha;  // rad
    double specificExcessPower;    // m/s
    double cornerSpeed, sustainedTurnSpeed;  // m/s
};

// The one working record.
extern GeneralFlightState GeneralFlight;

// ---- The general flight model's step -------------------------------------------------------

// World edge of the flight-model frame (m) and the height ceiling (down, m).
constexpr double FM_WORLD_EDGE = 1997537.28;
constexpr double FM_CEILING_DOWN = -45720.0;  // 150,000 ft

// Moves one computer-flown plane simulated here through one frame of
// FrameSeconds: load, the sub-steps of forces, integration and ground test,
// store, SyncPlanePosition. frameLagFactor = 1 - exp(-6.666667 x frame time),
// computed once a pass by the plane mover. Nothing for an id GetPlane refuses
// or a frame time that is not positive (the wheel law divides by the step).
void StepGeneralFlightModel(std::int16_t planeId, double frameLagFactor);
// The same with an explicit frame time (the bench and tests).
void StepGeneralFlightModelFor(std::int16_t planeId, double frameLagFactor, double frameTime);
// A plane simulated on another machine: advances it by the network clock's
// time since its last update (nothing for null, at level end, or an elapsed
// time that is not positive); the height only in airborne modes.
void ExtrapolateRemotePlane(std::int16_t planeId, Plane* plane);

// The stages, each on GeneralFlight.
void LoadGeneralFlightState();
void UpdateMassAndThrustLimit();
// Sub-steps for one frame: 1 when the rates do not turn the velocity,
// otherwise ceil(frame x |V x W| / (0.2 |V|)), held within 1-255.
int CountFlightModelSubSteps(const Vector3& velocity, const Vector3& rates, double frameTime);
void IntegrateFlightModelStep();
void MoveAndTestGround();
void StoreGeneralFlightState();
void ApplyGroundReaction(Vector3& force);

// Force terms of one sub-step (fill thrustForce and aeroForce, body axes, N).
void ComputeEngineThrust();
void ComputeWheelForces();
void ComputeWingForces();
void UpdateWingtipVapour(double liftCoefficient);
void ComputeRotorThrust();
void ComputeRotorBodyDrag();

// Hooks of the services the model calls that tests record; the defaults are
// the game's (shape sequence, network status, crash).
struct GenFlightHooks {
    void (*runSequence)(std::int16_t shapeInstance, int sequence);
    void (*sendPlaneStatus)(std::int16_t planeId);
    void (*hitGround)(std::int16_t planeId);
};
extern GenFlightHooks GenFlightCalls;
// The hooks' game values.
extern const GenFlightHooks GenFlightGameCalls;
