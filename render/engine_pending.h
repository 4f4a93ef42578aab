// PENDING: engine services that Init3D and the shape interpreter call and
// whose Parts are not built yet, each with the least its callers need:
// - fogShapeInitialise (fog and cloud volumes): does nothing;
// - BuildDitherSeeds (fill-style spans): takes nothing from the generator yet;
// - IsSphereOutside (view clipping): tests only the coordinate range and the
//   eye plane, not the five view planes.
#pragma once

#include <cstdint>

#include "render/textwin.h"

void fogShapeInitialise();

void BuildDitherSeeds();

// 1 when a sphere of the radius at the camera-space point (17.15) lies wholly
// outside the view volume, else 0.
int IsSphereOutside(std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t radius);
