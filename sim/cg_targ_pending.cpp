/*
 * Holds the global arrays of static target elements and target areas, with two passes over them:
 * one sets each area's side from its allegiance, the other rebuilds an area's strategic-class
 * bitmask from its elements' kinds. Both treat null arrays as empty and clamp the area count to
 * MAX_TARGET_AREAS.
 */
#include "sim/cg_targ_pending.h"

#include "campaign/war_pending.h"
#include "sim/sides.h"

Static* StaticElements = nullptr;
std::int32_t StaticCount = 0;

SSTarget* TargetAreas = nullptr;
std::int32_t TargetAreaCount = 0;

namespace {
int areaCount() {
    if (!TargetAreas || TargetAreaCount < 0) return 0;
    return TargetAreaCount > MAX_TARGET_AREAS ? MAX_TARGET_AREAS : TargetAreaCount;
}
}  // namespace

void AssignTargetSides() {
    const int n = areaCount();
    for (int i = 0; i < n; ++i) TargetAreas[i].side = GetAllegianceSide(TargetAreas[i].allegiance);
}

void CalcTargetStratClasses(int area) {
    if (area < 0 || area >= areaCount()) return;
    SSTarget& target = TargetAreas[area];
    std::uint16_t mask = 0;
    for (int e = 0; e < target.elementCount; ++e) {
        const std::int32_t index = target.firstElement + e;
        // An area's elements are contiguous from firstElement, so the first index outside the
        // built elements ends the scan and the mask keeps the bits found so far.
        if (!StaticElements || index < 0 || index >= StaticCount) break;
        const int kind = StaticElements[index].kind;
        // Special points and other kinds outside 1-82 add no class.
        if (kind < 1 || kind > 82) continue;
        for (int c = 0; c < TARGET_CLASS_COUNT; ++c)
            if (STRATVAL[kind][c] != 0) mask = static_cast<std::uint16_t>(mask | (1u << c));
    }
    target.strategicClasses = mask;
}
