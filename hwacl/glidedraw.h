// The 3D-card back end's drawing operations: the installer of the hardware
// DrawTable and FrameTable, the polygon slots, scene brackets, show-frame,
// lines, points, rectangles, disc, clear and tints, the per-kind routines the
// polygon pool's flush calls (plain and lit sets, shadows, antialiased
// edges) and the player-shadow polygon. Every routine turns the engine's
// vertices into card vertices, selects a render mode (hwacl/glide.h) and, for
// textures, a slot through the texture manager (hwacl/texmgr.h), and makes
// one drawing call of the library. Text, glyphs and the screen save are in
// hwacl/glide.h. Game thread only.
#pragma once

#include <cstdint>

#include "hwacl/tables.h"
#include "platform/glidelib.h"

// Fills the hardware DrawTable and FrameTable, makes GlideEnable the
// hardware-enable routine and glideHasTwoTmus the capability query;
// availability 2, API 1. hwaclInit runs it after a successful probe.
void glideInstall();

// ---- polygon slots (0-21) ----
void glideFlatPolygon(RasterPolygon& polygon);           // 0, 1
void glideShadedPolygon(RasterPolygon& polygon);         // 3
void glideKeyedTexturePolygon(RasterPolygon& polygon);   // 4, 13, 15, 19
void glideWrappedTexturePolygon(RasterPolygon& polygon); // 5, 8, 10, 14, 16, 18, 20
void glidePicturePolygon(RasterPolygon& polygon);        // 6
void glideClampedTexturePolygon(RasterPolygon& polygon); // 7, 9, 17
void glideTranslucentPolygon(RasterPolygon& polygon);    // 11
void glideNoPolygon(RasterPolygon& polygon);             // 2, 12, 21

// ---- scene and frame ----
// Keeps the time slot's source and ambient light; once a frame (after an
// end of scene or an enable) selects mode 7, sets the interpreter's matrix
// from the camera's angles and downloads the palette when it changed.
void glideBeginScene();
void glideEndScene();
// Ends the scene, draws the black border lines, swaps, hands the frame over
// and begins the next scene.
void glideShowFrame();
void glideClearScreen();

// ---- lines, points, rectangles, disc, tints ----
void glidePatternedLine(const PatternedLineRecord& record);  // 27
void glideLineRecord(const LineRecord& record);              // 28
void glideGlobalLine();                                      // 29
void glidePlotPixel(int colour, int x, int y);               // 31
void glidePlotPixelClipped(int colour, int x, int y);        // 32
void glidePlotPoint(int colour, int x, int y);               // 33
void glidePlotPoint2x2(int colour, int x, int y);            // 34
void glideFillRect(int colour, int x0, int y0, int x1, int y1);         // 35
void glideFillRectClipped(int colour, int x0, int y0, int x1, int y1);  // 36
void glideFilledDisc(int x, int y, int radius);              // 47
void glideRedTint(int percent);                              // 55
void glideBlackTint(int percent);                            // 56
void glideWhiteTint(int percent);                            // 57

// ---- the polygon pool's routines ----
struct PoolPolygon;
// Plain set: by the polygon's pooled kind (1 and 3 flat, 2 shaded, 17
// wrapped, 18 translucent, 19 clamped, 20 keyed, 21 shimmer).
void glidePlainPoolPolygon(PoolPolygon& polygon);
// Lit set: the same kinds shaded by each vertex's light intensity.
void glideLitPoolPolygon(PoolPolygon& polygon);
// The shadow builder's drawer for kinds 1, 2, 19 and 20 (darkened by the
// ambient light, in the mode in force); glideNoShadow for the others.
void glideShadowPoolPolygon(PoolPolygon& polygon);
void glideNoShadow(PoolPolygon& polygon);
// Antialiased lines over the flagged edges of the polygon just drawn.
void glideAntialiasEdges(PoolPolygon& polygon);

// The player-shadow polygon (slot 49 through DrawPlayerShadowPolygon): the
// polygon classified, clipped and projected by the pipeline, then drawn as
// translucent black (alpha 128). 1 when the pipeline handed it on, else 0.
std::int32_t DrawShadowPolygon(RasterPolygon& polygon);

// ---- state tests read ----
// The polygon vertex buffer: the 15 vertices a polygon may have plus one per
// clipping plane (the pool's 20).
constexpr int GLIDE_POLYGON_VERTICES = 20;
extern plat::GlideVertex GlideVertexBuffer[GLIDE_POLYGON_VERTICES];
// Triangles drawn (each polygon of n vertices counts n - 2; quads of points
// and tints 2; a lit translucent polygon twice).
extern std::int32_t GlideTriangles;
// The shimmer table's running index (0-15).
extern std::int32_t GlideShimmerIndex;
// The 1/w of a depth (camera z, 17.15, or the primitive depth) at the
// interpreter's object scale: 65536 / (z x k), 1 when that is not positive.
float glideOneOverW(double depth);
// Back to the state at load (tests).
void glideDrawResetForTests();
