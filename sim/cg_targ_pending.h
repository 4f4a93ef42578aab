// PENDING: stand-in for the static target elements of the target areas
// (module cg_targ). Only the element's position and the built elements are
// here; the target areas, their grid and "campaign.trg" are missing.
#pragma once

#include <cstdint>

#include "core/fixmath.h"

// A building element of a target area; its position comes first, as in the header.
struct Static {
    IntVector pos;
    std::uint8_t damage;  // 0-100
};

// The built elements (index = id - 6500) and their number; null and 0 until
// the world loader builds them.
extern Static* StaticElements;
extern std::int32_t StaticCount;
