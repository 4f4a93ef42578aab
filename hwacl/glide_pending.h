// The Glide back end's installer of the hardware tables and the pooled-polygon
// routines (the probe, the capability query, enable and disable, the screen
// save and restore and the lost frames are in hwacl/glide.h).
#pragma once

#include <cstdint>

#include "hwacl/glide.h"

// Fills the hardware DrawTable and FrameTable with the Glide routines, makes
// the Glide enable routine the hardware-enable routine, selects glideHasTwoTmus
// as the capability query; availability 2, API 1.
void glideInstall();

// The pooled-polygon routines the polygon pipeline installs for Glide: a lit
// and a plain routine per pooled kind, the shadow routine (kinds 3, 17, 18
// and 21 take the empty one) and the antialiasing edge pass.
struct PoolPolygon;
void glideLitPoolPolygon(PoolPolygon& polygon);
void glidePlainPoolPolygon(PoolPolygon& polygon);
void glideShadowPoolPolygon(PoolPolygon& polygon);
void glideNoShadow(PoolPolygon& polygon);
void glideAntialiasEdges(PoolPolygon& polygon);

// The shadow renderer's polygon operation: draws the polygon as the player
// aircraft's shadow through the hardware; its answer goes back to
// DrawPlayerShadowPolygon. Draws nothing and answers 0 until the back end is built.
struct RasterPolygon;
std::int32_t DrawShadowPolygon(RasterPolygon& polygon);
