// PENDING: the pixel visibility queries and the shaded spheres are not built.
// The night-vision dots record no query (AddPointQuery and AddBlockQuery
// return their vertex), and DrawSphere draws nothing.
#pragma once

#include <cstdint>

#include "render/shapeint.h"

// PENDING: InitVisibilityQueries (the spans' query pool) only counts its calls.
void InitVisibilityQueries();
extern int VisibilityQueryInits;
// A query of one pixel / of a 2x2 block at the vertex; returns the vertex.
ShapeVertex* AddPointQuery(ShapeVertex* vertex);
ShapeVertex* AddBlockQuery(ShapeVertex* vertex);
// The shaded sphere at the vertex with its screen radius and shade word.
void DrawSphere(ShapeVertex& vertex, std::int32_t screenRadius, std::int32_t shade);
