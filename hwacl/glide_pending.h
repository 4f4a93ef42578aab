// The Glide back end: its probe at start-up, the installer of the hardware
// tables, the capability query and the lost-frame routines of the display layer.
#pragma once

#include <cstdint>

// 1 when Glide is usable; run once by hwaclInit.
int glideProbe();
// Fills the hardware DrawTable and FrameTable with the Glide routines, makes
// the Glide enable routine the hardware-enable routine, selects glideHasTwoTmus
// as the capability query; availability 2, API 1.
void glideInstall();
// Whether board 0 has two texture units.
std::int32_t glideHasTwoTmus();
void glideFreeLostFrame();
void glideStoreLostFrame(std::uint8_t* buffer, int width, int height);
void glideRestoreLostFrame(std::uint8_t* buffer, std::uint8_t* data, int width, int height);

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
