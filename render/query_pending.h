// PENDING: the shaded spheres are not built; DrawSphere draws nothing.
#pragma once

#include <cstdint>

#include "render/shapeint.h"

// The shaded sphere at the vertex with its screen radius and shade word.
void DrawSphere(ShapeVertex& vertex, std::int32_t screenRadius, std::int32_t shade);
