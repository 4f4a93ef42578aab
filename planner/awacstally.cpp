/*
 * Holds the three AWACS loss tallies, zero at start; ClearAwacsTallies zeroes all three in place.
 */
#include "planner/awacstally.h"

#include <cstring>

// Indexed [relation][type], where relation 0 is allied, 1 enemy and 2 neutral.
std::uint8_t AwacsPlaneLosses[AWACS_TALLY_RELATIONS][AWACS_PLANE_TYPES] = {};
std::uint8_t AwacsGBasedLosses[AWACS_TALLY_RELATIONS][AWACS_GBASED_TYPES] = {};
std::uint8_t AwacsBuildingLosses[AWACS_TALLY_RELATIONS][AWACS_BUILDING_KINDS] = {};

void ClearAwacsTallies() {
    std::memset(AwacsPlaneLosses, 0, sizeof AwacsPlaneLosses);
    std::memset(AwacsGBasedLosses, 0, sizeof AwacsGBasedLosses);
    std::memset(AwacsBuildingLosses, 0, sizeof AwacsBuildingLosses);
}
