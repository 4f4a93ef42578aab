// The polygon pipeline: turns a polygon named by its shape-vertex references
// into one call of a polygon slot of the current DrawTable (attributes set,
// span routines chosen, classified, clipped, projected, scan prepared,
// back faces dropped), or hands it to the hardware polygon pool while an
// object is pooled. Also the records the back ends and span routines share
// with it. Game thread only; not reentrant: a span routine or a back-end slot
// never calls a polygon entry.
#pragma once

#include <cstdint>

#include "hwacl/tables.h"
#include "render/query.h"
#include "render/shapeint.h"
#include "render/spans.h"
#include "render/swscan.h"

// The current polygon record, its vertex list, the span ends and the scan
// preparation are the scan converter's (swscan.h); the span routines are
// spans.h's and (the query marker) query.h's.
extern RasterPolygon CurrentPolygon;

// ---- span routine tables -----------------------------------------------------

// Indexed by the interpreter's polygon attribute + 1 (attribute -1 .. 26).
constexpr int FILL_STYLES = 28;
extern SpanRoutine FillStyleTable[FILL_STYLES];
// Indexed by the shade mode 0-3 (the interpreter keeps it x 4).
extern SpanRoutine ShadeSpanTable[4];

// ---- polygon entries -----------------------------------------------------------

// Each takes a vertex count and that many 16-bit references (byte offsets of
// ShapeVertex records from the interpreter's vertex base) and returns the
// position just behind the last reference. A count outside 3..15 consumes its
// references and draws nothing.
using PolygonEntry = const std::uint16_t* (*)(std::int32_t count, const std::uint16_t* refs);
const std::uint16_t* EmitPlainPolygon(std::int32_t count, const std::uint16_t* refs);
const std::uint16_t* EmitFlatPolygon(std::int32_t count, const std::uint16_t* refs);
const std::uint16_t* EmitShadedPolygon(std::int32_t count, const std::uint16_t* refs);
const std::uint16_t* EmitTexturedPolygon(std::int32_t count, const std::uint16_t* refs);
const std::uint16_t* EmitPicturePolygon(std::int32_t count, const std::uint16_t* refs);
const std::uint16_t* EmitPerspectiveTexturedPolygon(std::int32_t count, const std::uint16_t* refs);
const std::uint16_t* EmitTranslucentPolygon(std::int32_t count, const std::uint16_t* refs);
const std::uint16_t* EmitShimmerPolygon(std::int32_t count, const std::uint16_t* refs);
const std::uint16_t* EmitTransparentPolygon(std::int32_t count, const std::uint16_t* refs);
const std::uint16_t* EmitPerspectiveTransparentPolygon(std::int32_t count, const std::uint16_t* refs);
const std::uint16_t* EmitPerspectiveTexturedPolygonB(std::int32_t count, const std::uint16_t* refs);
const std::uint16_t* EmitPerspectiveTransparentPolygonB(std::int32_t count, const std::uint16_t* refs);
const std::uint16_t* EmitQueryPolygon(std::int32_t count, const std::uint16_t* refs);

// The picture entry's per-vertex 32-bit u, v (the other entries read the
// interpreter's coordinate and shade lists, ShapeTexCoords and ShapeShades).
extern std::int32_t PolygonPictureCoords[SHAPE_POLYGON_INPUTS][2];

// The pipeline's own vertex list (CurrentPolygon's unless the clipper replaced it).
extern VertexList PipelineList;

// ---- pipeline operations -------------------------------------------------------

// Classifies, clips, projects, prepares and back-face tests CurrentPolygon,
// then counts it and calls its routine.
void DispatchPolygon(RasterPolygon& polygon);
// Screen-space or view-volume classification (flags 3-8).
void ClassifyPolygon(RasterPolygon& polygon);
// True when the polygon faces away (cross product at the bottom vertex < 0).
bool IsBackFacing(const RasterPolygon& polygon);
// The view-volume test of a camera-space box: RP_REJECTED, or the crossing
// bits of the planes its near corners lie outside.
std::uint32_t classifyViewBox(std::int32_t minX, std::int32_t minY, std::int32_t minZ, std::int32_t maxX,
                              std::int32_t maxY, std::int32_t maxZ);

// Clips the segment between two vertices (references) to the view volume
// and writes the projected ends (x a, y a, x b, y b) in pixels; false when
// nothing is left (ends untouched).
bool ClipLineSegment3D(std::uint16_t a, std::uint16_t b, std::int16_t ends[4]);

// The hardware layer's object brackets: UpdatePoolingMode at an object's
// start answers whether its polygons are pooled; FlushPolygonPool draws them
// at its end and leaves pooling off.
int UpdatePoolingMode();
void FlushPolygonPool();
// Installs the pooled-kind routine sets of the API (1 only; others fatal).
void SelectRenderApi(int api);
// Slot 49 of the hardware table: the player's shadow polygon (signed references).
std::int32_t DrawPlayerShadowPolygon(int count, const std::uint16_t* refs);
// Empty hooks around a frame's 3D phases and before instrument polygons.
void RenderHookNoOp();
std::int32_t PolyModeHook(std::int32_t value);

// Pooled-kind routine sets: per kind 0-21 a routine taking a pooled polygon.
struct PoolPolygon;
using PoolKindFn = void (*)(PoolPolygon& polygon);
struct PoolRoutineSet {
    PoolKindFn lit[DT_POLYGON_KINDS];
    PoolKindFn plain[DT_POLYGON_KINDS];
    PoolKindFn shadow[DT_POLYGON_KINDS];
    PoolKindFn antialiasEdges;
};
extern PoolRoutineSet PoolRoutines;
// Whether the current object's polygons go to the pool.
extern bool PoolingOn;
// The state at start: no routine sets, pooling off (tests).
void ResetPolygonPipeline();
