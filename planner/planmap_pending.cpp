/*
 * Weak, empty hooks: a non-weak definition of either in the link replaces it.
 */
#include "planner/planmap_pending.h"

__attribute__((weak)) void DrawPlannerMapOverlays(BitmapRegion*, MapView*) {}
__attribute__((weak)) void PlannerMapClick(std::uint8_t, std::int16_t, std::int16_t) {}
