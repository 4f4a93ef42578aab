// PENDING: the tile-object test against the collision areas is not built
// (the collision areas' test and centres come with them). The current segment
// it reads lives with the terrain queries.
#pragma once

#include <cstdint>

#include "sim/terrain.h"

// Tests the current segment against the collision areas of the tile under
// (x, z) (8-foot units) of the world; a hit makes the hit area the current
// shape for damage. Nonzero on a hit; the stand-in finds nothing.
int SegmentHitsTileObjects(int world, std::int32_t x, std::int32_t y, std::int32_t z);
