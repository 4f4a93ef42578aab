// The loss tallies of AWACS command: destroyed planes by aircraft type,
// ground units and ships by unit type, and building elements by element
// kind, each split by the relation of the lost object to the player
// (allied, enemy, neutral). 8-bit counters that wrap; cleared with the rest
// of the command state when a flight starts. The debrief's AWACS score
// (ComputeAwacsScore, sim/overlays.h) reads them.
#pragma once

#include <cstdint>

constexpr int AWACS_TALLY_ALLIED = 0;
constexpr int AWACS_TALLY_ENEMY = 1;
constexpr int AWACS_TALLY_NEUTRAL = 2;
constexpr int AWACS_TALLY_RELATIONS = 3;
constexpr int AWACS_PLANE_TYPES = 66;
constexpr int AWACS_GBASED_TYPES = 68;
constexpr int AWACS_BUILDING_KINDS = 88;

extern std::uint8_t AwacsPlaneLosses[AWACS_TALLY_RELATIONS][AWACS_PLANE_TYPES];
extern std::uint8_t AwacsGBasedLosses[AWACS_TALLY_RELATIONS][AWACS_GBASED_TYPES];
extern std::uint8_t AwacsBuildingLosses[AWACS_TALLY_RELATIONS][AWACS_BUILDING_KINDS];

// Zeroes the three tallies.
void ClearAwacsTallies();
