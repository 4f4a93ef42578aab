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
