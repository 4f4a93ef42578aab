// Screen points as the polygon pipeline's view-space vertices: at depth 1.0
// (0x1000000) with x and y scaled by the reciprocals of the projection
// scales, so projecting them gives back their pixels. Used by the
// screen-space polygon entry points.
#pragma once

#include <cstdint>

#include "render/shapeint.h"

// n screen points (x, y pixels) into out[0..n-1]: x = (sx - centre x) x
// 0x1000000 / scale x (the reciprocal table below 1281, computed above; 0
// for a scale below 1), y likewise, z = 0x1000000, flags projected, screen
// position 16.16. Products are formed in 64 bits and held to 32.
void ScreenPointsToVertices(const std::int16_t (*points)[2], int n, ShapeVertex* out);
