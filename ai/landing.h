// Landing: the landing request a flight's leader makes near its landing
// airbase, holding over the field in the runway's holding queue (HOLDING TO
// LAND, 28), the fixed-wing circuit (LANDING, 1: full circuit or straight in)
// down to the roll-out and the hand-over to taxiing, and the helicopter's
// approach to a hover point and descent onto its helipad. The plane AI's
// dispatcher and the autopilot run the handlers for the plane loaded in
// GeneralFlight; the waypoint upkeep and activation ask RequestLanding.
// Game thread only.
#pragma once

#include <cstdint>

#include "core/vecmath.h"

struct Airbase;
struct AirbaseRunway;

// Stages of the circuit (the plane's manoeuvre byte in LANDING).
enum : std::uint8_t {
    LANDING_APPROACH = 1,
    LANDING_UPWIND = 2,
    LANDING_CROSSWIND = 3,
    LANDING_DOWNWIND = 4,
    LANDING_BASELEG = 5,
    LANDING_FINALS = 6,
    LANDING_TOUCHDOWN = 7,
    LANDING_DECELERATION = 8,
};

// The circuit of the plane being processed, rebuilt every frame (metres,
// radians, down coordinates: a height above the field is a negative offset).
struct RunwayApproachRecord {
    std::uint8_t airbase;
    std::uint8_t runway;
    const Airbase* airbaseRecord;
    const AirbaseRunway* runwayRow;
    double runwayHeading, sinHeading, cosHeading;
    Vector3 threshold;
    double finalLength, baseDistance, circuitWidth;
    double turnRate;        // degrees a second, 5
    double approachSpeed;   // m/s
    double circuitHeight;   // down m: 457.2 m above the field
    Vector3 approachPoint, upwindPoint, crosswindPoint, downwindPoint, basePoint, touchdownPoint;
};
extern RunwayApproachRecord RunwayApproach;

// The leader's call to its landing airbase, distance m from the field's waypoint.
void RequestLanding(double distance, std::int16_t flightId);
// Fills RunwayApproach for the current plane of the flight (-1: nothing);
// false when the flight's landing airbase or runway is outside the stores
// (the record is then left as it was).
bool ComputeRunwayApproach(std::int16_t flightId);

// Mode handlers: LANDING (1) for both kinds, HOLDING TO LAND (28).
void UpdateLandingMode();
void UpdateFixedWingLanding();
void UpdateHelicopterLanding();
void UpdateHoldingToLand();
