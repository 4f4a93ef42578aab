// PENDING: the terrain queries' current segment; see segment_pending.cpp.
#pragma once

#include <cstdint>

// The current segment of the segment queries (line of sight, a weapon's step,
// a falling object): start and end in 8-foot units, y down. The caller fills
// it before a query.
struct SegmentRecord {
    std::int32_t startX, startY, startZ;
    std::int32_t endX, endY, endZ;
};
extern SegmentRecord CurrentSegment;

// PENDING: the tile-object test against the collision areas is not built.
// Tests the current segment against the collision areas of the tile under
// (x, z) (8-foot units) of the world; a hit makes the hit area the current
// shape for damage. Nonzero on a hit; the stand-in finds nothing.
int SegmentHitsTileObjects(int world, std::int32_t x, std::int32_t y, std::int32_t z);
