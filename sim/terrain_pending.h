// PENDING: stand-in for the loaded world's size and the terrain height
// queries. The world grid, its loader and the terrain are missing: the map is
// the standard 400 tiles high and the ground lies at sea level.
#pragma once

#include <cstdint>

#include "core/vecmath.h"

// Height of the loaded world's map in tiles.
std::int32_t GetMapTilesHigh();
// The flight-model down coordinate (metres) of the ground under a point (north, east, down).
double GetGroundHeightAt(const Vector3& point);
