// Polygon scan conversion of the software drawing set: the current polygon
// record that the polygon pipeline fills and hands to a DrawTable polygon
// slot, its vertex list, the two span ends that every span routine reads, the
// scan preparation and the software polygon slots that walk the polygon's
// edges and call a span routine for every scanline. Game thread only; not
// reentrant (a span routine must not draw a polygon).
#pragma once

#include <cstdint>

#include "hwacl/tables.h"
#include "render/shapeint.h"

// Fills one scanline segment: reads SpanLeftEdge and SpanRightEdge (row =
// integer half of the left end's y, columns = integer halves of the two x),
// the current Logbase and the shape interpreter's colour state.
using SpanRoutine = void (*)();

// One end of the current span, and the state of one polygon edge while the
// scan converter walks it.
struct SpanEdge {
    std::int32_t x;      // 16.16 pixels
    std::int32_t y;      // 16.16; the left end's integer half is the scanline
    std::int32_t u, v;   // 16.16 texels
    std::int32_t shade;  // 16.16
    std::int32_t depth;  // camera Z of the vertex record's unit
};
extern SpanEdge SpanLeftEdge;
extern SpanEdge SpanRightEdge;

// At most 15 vertices reach a polygon entry; cutting by the five view planes
// adds at most one vertex a plane (20), and the scan preparation appends the
// references a second time: 40 entries.
constexpr int VERTEX_LIST_MAX_VERTICES = 20;
constexpr int VERTEX_LIST_REFS = 2 * VERTEX_LIST_MAX_VERTICES;

// A polygon's vertices as byte offsets of ShapeVertex records from the
// polygon's vertex base. The entries take 16-bit offsets; the list keeps 32
// bits so that the clipper's scratch records past offset 65535 fit.
struct VertexList {
    std::int32_t count;  // vertices (before the doubling)
    std::uint32_t refs[VERTEX_LIST_REFS];
};

// RasterPolygon flag bits.
constexpr std::uint32_t RP_ALL_PROJECTED = 1u << 0;
constexpr std::uint32_t RP_SCREEN_BOUNDS = 1u << 1;
constexpr std::uint32_t RP_VIEW_BOUNDS = 1u << 2;
constexpr std::uint32_t RP_REJECTED = 1u << 3;
constexpr std::uint32_t RP_CROSS_LEFT = 1u << 4;
constexpr std::uint32_t RP_CROSS_RIGHT = 1u << 5;
constexpr std::uint32_t RP_CROSS_TOP = 1u << 6;
constexpr std::uint32_t RP_CROSS_BOTTOM = 1u << 7;
constexpr std::uint32_t RP_CROSS_NEAR = 1u << 8;

// The current polygon: one record, reused for every polygon and handed by
// reference to the DrawTable polygon slot.
struct RasterPolygon {
    std::int32_t nearFlag;     // 1: second span routine and perspective edges
    std::int32_t topIndex;     // positions in the doubled list (0-based), set by PrepareScan;
    std::int32_t bottomIndex;  // a bottom at 0 is stored as count, so bottom - 1 is valid
    // Screen bounds, 16.16; after PrepareScan minY / maxY hold the top and
    // bottom vertex y.
    std::int32_t minX, maxX, minY, maxY;
    DrawPolygonFn backEnd;     // the DrawTable slot that draws this polygon
    SpanRoutine firstSpan;     // used while nearFlag is 0
    SpanRoutine secondSpan;    // used while it is 1
    std::uint32_t flags;       // RP_* bits
    std::int32_t viewMinX, viewMinY, viewMinZ, viewMaxX, viewMaxY, viewMaxZ;  // camera space
    VertexList* list;
    ShapeVertex* vertexBase;   // list offsets count from here
};

// The record vertex i of the polygon's (doubled) list.
inline ShapeVertex& RasterVertex(const RasterPolygon& polygon, int i) {
    return *reinterpret_cast<ShapeVertex*>(reinterpret_cast<std::uint8_t*>(polygon.vertexBase) +
                                           polygon.list->refs[i]);
}

// Scan preparation of a clipped, projected polygon: adds one half (0x8000) to
// every vertex's u, v and shade (32-bit wrap), finds the top vertex (the
// first with the smallest screen y) and the bottom vertex (the largest y;
// among those the last whose x is at least the x of the one found so far),
// appends the references a second time, and stores the two indices and the
// top and bottom y. False, changing nothing, when the count is outside
// 3..VERTEX_LIST_MAX_VERTICES (the list cannot hold it twice).
bool PrepareScan(RasterPolygon& polygon);

// The software polygon slots. A prepared polygon is drawn from its top row
// down to its bottom row inclusive, one span routine call a scanline: the
// first span routine with affine edges when nearFlag is 0, else the second
// with perspective edges (affine with a stepped depth when every vertex has
// the same integer depth). A polygon that reaches outside the view clip
// window or the target is not drawn at all: the pipeline clips before these
// slots, and one that is not clipped is dropped.
void ScanPolygon(RasterPolygon& polygon);
// Sets nearFlag to 1 when any vertex has a camera Z of at most 0x2000000
// (512 units), else 0, then scans: only near polygons pay for perspective.
void ScanPolygonNearTest(RasterPolygon& polygon);
// As ScanPolygon without the extra bottom line.
void ScanPolygonNoLastLine(RasterPolygon& polygon);

// Camera Z at or below which ScanPolygonNearTest asks for perspective.
constexpr std::int32_t SCAN_NEAR_DEPTH = 0x2000000;
