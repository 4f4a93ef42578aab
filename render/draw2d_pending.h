// PENDING: the 2D drawing services of the engine that the cockpit draws with
// and whose own module is not built yet: flat and
// textured screen polygons and the
// point projection through the camera. Each has the least the callers need
// (see draw2d_pending.cpp); all are weak so tests can record them.
#pragma once

#include <cstdint>

#include "render/shapeint.h"

#include "render/font.h"
#include "render/line2d.h"
#include "render/tmd.h"

// A flat polygon of count screen points (x, y pixels) in the colour.
// PENDING: draws nothing.
void Draw2DPolygon(int colour, int count, const std::int16_t (*points)[2]);
// Textured screen polygons with the current texture: texture points (u, v)
// and screen points; the see-through form draws the "over" backdrops.
// PENDING: draw nothing.
void Draw2DTexturedPolygon(int count, const std::int16_t (*texture)[2], const std::int16_t (*screen)[2]);
void Draw2DTexturedPolygonDirect(int count, const std::int16_t (*screen)[2], const std::int16_t (*texture)[2]);
void Draw2DTexturedPolygonSeeThrough(int count, const std::int16_t (*texture)[2], const std::int16_t (*screen)[2]);



// ProjectPointInt and ProjectPoint are the shape interpreter's (render/shapeint.h).
