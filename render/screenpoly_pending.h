// PENDING: the shape interpreter's screen-space polygon; see screenpoly_pending.cpp.
#pragma once

#include <cstdint>

// Draws count screen points (x, y in pixels) as one filled polygon in the
// current colour, through the polygon pipeline.
void Draw2DPointPolygon(const std::int16_t (*points)[2], int count);
