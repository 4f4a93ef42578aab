// The segment and rectangle crossing test: whether a straight segment between
// two integer points passes through the interior of an axis-aligned
// rectangle. Region codes decide first; only where they leave the answer open
// is the side of one or two rectangle corners taken, by 64-bit cross
// products. The collision-area tests (sim/chkcol) set the rectangle and call
// it three times per box.
#pragma once

#include <cstdint>

// The test rectangle, set by the caller before each call: x low, x high,
// y high, y low. The interior is xmin < x < xmax and ylow < y < yhigh; points
// on an edge are outside.
struct SegmentTestRect {
    std::int32_t xmin, xmax, yhigh, ylow;
};
extern SegmentTestRect SegmentRect;

// -1 (all bits set) when the segment from (x1, y1) to (x2, y2) passes through
// the interior of SegmentRect, else 0. The caller keeps x2 - x1, y2 - y1 and
// the corner differences within signed 32 bits.
std::int32_t SegmentCrossesRect(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
