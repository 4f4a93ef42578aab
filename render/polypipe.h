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
#include "render/shapeint.h"

// ---- records shared with the back ends ------------------------------------

// A polygon's vertices. The scan preparation appends the references a second
// time behind the first, so a back end walks the edges from any index without
// a wrap test: entries 0 .. 2 count - 1 are valid after it. Clipping a
// 15-vertex polygon by the five planes can give 20 vertices, so the list
// holds 40 references.
constexpr int POLY_VERTICES_MAX = 15;   // what an entry accepts
constexpr int POLY_LIST_CAPACITY = 40;  // 20 clipped vertices, twice
struct VertexList {
    std::int32_t count;
    ShapeVertex* vertex[POLY_LIST_CAPACITY];
};

// One scanline segment end. The span routines read SpanLeft and SpanRight.
struct SpanEdge {
    std::int32_t x;      // 16.16 screen column
    std::int32_t y;      // 16.16; the integer half of the left end's y is the row
    std::int32_t u, v;   // 16.16 texels
    std::int32_t shade;  // 16.16
    std::int32_t depth;  // camera Z
};
extern SpanEdge SpanLeft, SpanRight;

// Fills the row of SpanLeft from SpanLeft.x to SpanRight.x; no arguments.
using SpanRoutine = void (*)();

// RasterPolygon flag bits.
constexpr std::uint32_t RP_PROJECTED = 0x1;     // every vertex projected
constexpr std::uint32_t RP_SCREEN_BOUNDS = 0x2;  // screen bounds computed
constexpr std::uint32_t RP_VIEW_BOUNDS = 0x4;    // view bounds computed
constexpr std::uint32_t RP_REJECTED = 0x8;       // wholly outside
constexpr std::uint32_t RP_CROSS_LEFT = 0x10;
constexpr std::uint32_t RP_CROSS_RIGHT = 0x20;
constexpr std::uint32_t RP_CROSS_TOP = 0x40;
constexpr std::uint32_t RP_CROSS_BOTTOM = 0x80;
constexpr std::uint32_t RP_CROSS_NEAR = 0x100;
constexpr std::uint32_t RP_CROSS_ANY = 0x1F0;

// The current polygon, reused for every polygon and handed to the slot.
struct RasterPolygon {
    std::int32_t nearFlag;              // 0 from the entries; set by a slot: second span routine and perspective edges
    std::int32_t top, bottom;           // vertex-list indices (a bottom of 0 is stored as count)
    std::int32_t minX, maxX, minY, maxY;  // screen bounds, 16.16; after the scan preparation minY/maxY hold top and bottom y
    DrawPolygonFn routine;              // the DrawTable polygon slot that draws it
    SpanRoutine firstSpan;              // while nearFlag is 0
    SpanRoutine secondSpan;             // while nearFlag is 1
    std::uint32_t flags;                // RP_* bits
    std::int32_t viewMinX, viewMinY, viewMinZ, viewMaxX, viewMaxY, viewMaxZ;  // camera-space bounds
    VertexList* list;
};
extern RasterPolygon CurrentPolygon;

// ---- span routine tables -----------------------------------------------------

// Indexed by the interpreter's polygon attribute + 1 (attribute -1 .. 26).
constexpr int FILL_STYLES = 28;
extern SpanRoutine FillStyleTable[FILL_STYLES];
// Indexed by the shade mode 0-3 (the interpreter keeps it x 4).
extern SpanRoutine ShadeSpanTable[4];

// The span routines the pipeline names; the software span module defines them.
void FlatSpan();
void ShadedSpan();
void DitheredShadedSpan();
void FillSpanChecker();
void FillSpanXor();
void FillSpanAnd();
void FillSpanOr();
void FillSpanLighten();
void FillSpanDarken();
void TextureSpanAffineShifted();
void TextureSpanAffine();
void TextureSpanPerspectiveShifted();
void TextureSpanPerspective();
void TransparentSpanAffineShifted();
void TransparentSpanAffine();
void TransparentSpanPerspectiveShifted();
void TransparentSpanPerspective();
void TranslucentSpan();
void PictureSpan();
void ShimmerSpan();
void QueryMarkSpan();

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

// The per-vertex inputs the entries read, filled by the caller in vertex order.
constexpr int POLY_INPUTS = 32;
extern std::int16_t PolygonTexCoords[POLY_INPUTS][2];  // u, v already shifted by the coordinate shift
extern std::int32_t PolygonPictureCoords[POLY_INPUTS][2];  // the picture entry's 32-bit u, v
extern std::int32_t PolygonShades[POLY_INPUTS];           // 24.8
// 7: shifted coordinates (x 512); 0: plain (x 65536). Also picks slot, spans and pooled kind.
extern std::int32_t TexCoordShift;

// ---- pipeline operations -------------------------------------------------------

// Classifies, clips, projects, prepares and back-face tests CurrentPolygon,
// then counts it and calls its routine.
void DispatchPolygon(RasterPolygon& polygon);
// Screen-space or view-volume classification (flags 3-8).
void ClassifyPolygon(RasterPolygon& polygon);
// Adds one half to u, v and shade of each vertex, finds top and bottom,
// doubles the list.
void PrepareScan(RasterPolygon& polygon);
// True when the polygon faces away (cross product at the bottom vertex < 0).
bool IsBackFacing(const RasterPolygon& polygon);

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
