// PENDING: stand-in for the static target elements of the target areas
// (module cg_targ). The element's position, kind and damage, the built
// elements, the least of the target-area records (what the campaign reads)
// and the two campaign services over them are here; the target list reader
// ("campaign.trg"), the target grid and the rest of the area record are
// missing: no areas are built until they come.
#pragma once

#include <cstdint>

#include "core/fixmath.h"

// A building element of a target area; its position comes first, as in the header.
struct Static {
    IntVector pos;
    std::uint8_t damage;  // 0-100
    std::int16_t kind = 0;  // element kind: 1-82 buildings, 251-255 special points
};

// The built elements (index = id - 6500) and their number; null and 0 until
// the world loader builds them.
extern Static* StaticElements;
extern std::int32_t StaticCount;

// A target area: one terrain tile with its static elements.
struct SSTarget {
    std::int32_t side;             // side 0-6 of the allegiance (AssignTargetSides)
    std::uint8_t allegiance;       // 0-14, 255 none
    std::int16_t tileX, tileZ;     // the area's tile
    std::uint8_t type;             // target type 1-135
    std::uint8_t elementCount;     // elements from firstElement on
    std::int32_t firstElement;     // index of its first element in StaticElements
    std::uint16_t strategicClasses;  // bit c: an element counts in target class c
};
constexpr int MAX_TARGET_AREAS = 3000;
// The built target areas (index = area number) and their number; null and 0
// until the target list reader builds them.
extern SSTarget* TargetAreas;
extern std::int32_t TargetAreaCount;

// Sets each area's side from its allegiance (GetAllegianceSide).
void AssignTargetSides();
// Recomputes the area's strategic classes: bit c for an element of kind 1-82
// whose strategic value in class c is nonzero.
void CalcTargetStratClasses(int area);
