/*
 * Weak, empty AWACS map hooks that ignore their arguments; a non-weak definition in the link
 * replaces each.
 */
#include "planner/planner_pending.h"

__attribute__((weak)) void CountAwacsGBasedLoss(const GBased*) {}
__attribute__((weak)) void AddAwacsMarker(std::int32_t, std::int32_t) {}
__attribute__((weak)) void MarkAwacsBuildingDestroyed(std::int16_t) {}
__attribute__((weak)) void CountAwacsAirbaseLaunch(int, int) {}
