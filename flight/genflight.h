// The working record of the general flight model of computer-flown planes and
// of the AI's control laws. One plane at a time is loaded into it, worked on
// and stored back (the general flight model's step, or the AI's pass over one
// plane). Game thread only.
#pragma once

#include <cstdint>

#include "core/vecmath.h"

struct Plane;
struct PlaneTypeData;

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
};

// The one working record.
extern GeneralFlightState GeneralFlight;
