// PENDING: stand-in for the targeting pod's state record: its leading
// designated point (world units), which the id lookups hand out as object
// 32600, the slaved and designated flags the targeting reads, and the move of
// the point onto a target. The pod itself (image, tracking, releases) is missing.
#pragma once

#include <cstdint>

#include "core/fixmath.h"

struct PodStateRecord {
    IntVector point;
    std::uint8_t slaved;      // 1 while the pod is slaved to the target
    std::uint8_t designated;  // 1 while the point is designated
};
extern PodStateRecord PodState;

// Moves the designated point to (x, y, z) world units when the pod is slaved.
void SetDesignatedPointOnTarget(std::int32_t x, std::int32_t y, std::int32_t z);
