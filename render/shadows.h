// Shadows within an object on the hardware path: polygons marked as casters
// are extruded along the light vector into shadow volumes while the shape is
// interpreted; when the pool's flush draws the object, each polygon is cut
// against every volume and the pieces inside are handed to the hardware
// layer's shadow drawer as new pool polygons. The counts of casters, shadow
// polygons and shadow vertices are the hardware layer's (ResetShadowCounts,
// run by StartPolyObject). Callers: the polygon pipeline's flush. Nothing in
// the shape interpreter marks a caster yet: AddShadowCaster has no caller in
// the game. Game thread only.
#pragma once

#include <cstdint>

#include "core/fixmath.h"
#include "hwacl/lighting.h"
#include "render/polypipe.h"
#include "render/polypool.h"
#include "render/viewclip.h"

constexpr int SHADOW_CASTERS_MAX = 16;
constexpr int SHADOW_VERTICES_MAX = 5999;
constexpr int SHADOW_POLYGONS_MAX = 1500;

struct ShadowCaster {
    int count;  // vertices, plus the closing copy
    IntVector vertices[POOL_POLYGON_SLOTS];
    IntVector extruded[POOL_POLYGON_SLOTS];  // moved by the light vector / 32
    ShadowCasterBox box;                     // over both sets
    int planeCount;                          // one per edge and the caster's own
    ClipPlane planes[POOL_POLYGON_SLOTS];
};
extern ShadowCaster ShadowCasters[SHADOW_CASTERS_MAX];

// Records a pool polygon as the next caster while light-sourced shading is
// active; the 17th of an object is fatal "Too many shadow casters in this object.".
void AddShadowCaster(const PoolPolygon& polygon);
// Cuts the shadowed parts of a pool polygon (3 vertices or more) out of each
// caster's volume, last caster first, and hands each part to the drawer as a
// bare pool polygon in the current flat colour. Past 1500 shadow polygons or
// 5999 shadow vertices of an object: fatal with the builder's message.
void ShadowPolygon(PoolPolygon& polygon, PoolKindFn drawShadow);
