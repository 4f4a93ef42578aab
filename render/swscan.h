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

// Fills one scanline segment: reads SpanLeft and SpanRight (row =
// integer half of the left end's y, columns = integer halves of the two x),
// the current Logbase and the shape interpreter's colour state.
using SpanRoutine = void (*)();

// One end of the current span, and the state of one polygon edge while the
// scan converter walks it.
struct SpanEdge {
    std::int32_t x;      // 16.16 screen column
    std::int32_t y;      // 16.16; the integer half of the left end's y is the row
    std::int32_t u, v;   // 16.16 texels
    std::int32_t shade;  // 16.16
    std::int32_t depth;  // camera Z
};
extern SpanEdge SpanLeft, SpanRight;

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

// RasterPolygon flag bits.
constexpr std::uint32_t RP_PROJECTED = 0x1;      // every vertex projected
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
    std::int32_t nearFlag;                // 0 from the entries; set by a slot: second span routine and perspective edges
    std::int32_t top, bottom;             // vertex-list indices (a bottom of 0 is stored as count)
    std::int32_t minX, maxX, minY, maxY;  // screen bounds, 16.16; after the scan preparation minY/maxY hold top and bottom y
    DrawPolygonFn routine;                // the DrawTable polygon slot that draws it
    SpanRoutine firstSpan;                // while nearFlag is 0
    SpanRoutine secondSpan;               // while nearFlag is 1
    std::uint32_t flags;                  // RP_* bits
    std::int32_t viewMinX, viewMinY, viewMinZ, viewMaxX, viewMaxY, viewMaxZ;  // camera-space bounds
    VertexList* list;
};

// Scan preparation of a clipped, projected polygon: adds one half (0x8000) to
// every vertex's u, v and shade (32-bit wrap), finds the top vertex (the
// first with the smallest screen y) and the bottom vertex (the largest y;
// among those the last whose x is at least the x of the one found so far),
// appends the references a second time, and stores the two indices and the
// top and bottom y. Nothing changes when the count is outside 3..20 (the
// list cannot hold it twice); the scan slots then draw nothing.
void PrepareScan(RasterPolygon& polygon);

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

// Vertices the list holds before the doubling.
constexpr int POLY_LIST_VERTICES = POLY_LIST_CAPACITY / 2;
// Camera Z at or below which ScanPolygonNearTest asks for perspective.
constexpr std::int32_t SCAN_NEAR_DEPTH = 0x2000000;
