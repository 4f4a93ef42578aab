// Runway approach cues of the ILS master mode: the approach record of the
// runway the player's flight uses at its home airbase (a 3-degree glide path
// from the runway end), the HUD's speed and glide-path cue words, the six
// frames drawn down the glide path, and the runway debug outline. The cockpit
// pass and the avionics module update it; the HUD's ILS display draws it.
// Game thread only.
#pragma once

#include <cstdint>

#include "core/fixmath.h"

struct Airbase;
struct AirbaseRunway;

// One approach to a runway; coordinates in 8-foot units, y down.
struct ApproachRecord {
    std::int32_t glideStart[3];  // B: 4 half-lengths beyond A, on the 3-degree slope
    std::int32_t runwayEnd[3];   // A: the runway end the approach comes in over
    std::int16_t step[2];        // x, z of 20 units along the runway axis
    std::int32_t centre[3];      // runway centre; y the negated ground height
    std::int16_t halfWidth;
    std::int16_t halfLength;
    Angle heading;
};

constexpr int APPROACH_RUNWAYS = 5;

struct ApproachState {
    const Airbase* airbase;          // null: no approach
    std::int16_t airbaseIndex;
    std::int16_t runway;             // -1 before the first build
    const AirbaseRunway* runways;    // the template's first runway row; null none
    std::int16_t runwayCount;        // 0: no approach
    ApproachRecord records[APPROACH_RUNWAYS][2];  // only [0][0] is filled
};
extern ApproachState Approach;

// The tangent of 3 degrees in 1.15 fixed point.
constexpr std::int32_t GLIDE_SLOPE_TAN = 1717;
// Plane-type row whose stall speed the speed cue compares with.
constexpr int APPROACH_REFERENCE_TYPE = 5;
// Beyond this horizontal distance from the airbase (metres) no cue shows.
constexpr double APPROACH_CUE_RANGE = 25000.0;

// No approach: airbase and runway rows cleared, no runways (the HUD cue reset).
void ResetApproach();
// Rebuilds the record when the player's flight changed airbase or runway;
// nothing without a player plane.
void UpdateApproach();
// Builds the approach record of the stored airbase and runway; without a
// template or with a runway outside it the runway count stays 0.
void BuildApproachRecord();
// The approach airbase's target-area tile centre (8-foot units); false and
// 0, 0 without an approach.
bool GetApproachAirbasePosition(std::int32_t& x, std::int32_t& z);
// The speed cue: "FAST" above twice the stall speed, "SLOW" below 1.5 times, else "EVEN".
const char* ApproachSpeedCue(double speed, double stall);
// The glide-path cue of the pitch down to the runway end: "HIGH" above 596
// (3.27 degrees), "LOW" below 496 (2.72 degrees) or with the end above the
// plane, else "LEVEL".
const char* GlidePathCue(Angle pitch);
constexpr int APPROACH_FRAMES = 6;
// The centre of glide-path frame k (0 at the runway end, 5 at the glide
// start, evenly between), at least 10 units (80 feet) above the ground.
void GetApproachFramePoint(int k, std::int32_t p[3]);
// Fills SPEEDSTRING and ALTSTRING and draws the glide-path frames in the HUD
// window; the words are left untouched while the ILS markers are off.
void DrawIlsApproachCues();
// "RUNWAY DEBUG" and the current runway's outline through the 3D view.
void DrawRunwayDebug();
