// Pixel visibility queries of night vision: while the scene is drawn, the
// night-vision light opcodes mark a query polygon, a point or a 2 x 2 block
// in a marker colour (0xE0 + query id) and record it here; after the scene
// the night light flares pass re-runs each record (RunVisibilityQuery) to
// count the marked pixels still showing, then empties the store. Software
// drawing only. Game thread only.
#pragma once

#include <cstdint>

#include "render/shapeint.h"
#include "render/swscan.h"

constexpr int VISIBILITY_QUERIES = 300;
constexpr int QUERY_VERTICES = 32;

struct VisibilityQuery;
// What a re-run calls with the record's polygon copy.
using QueryRunFn = void (*)(RasterPolygon& polygon);

struct VisibilityQuery {
    VertexList list;                        // entries 0-31 reference the copies below
    ShapeVertex vertices[QUERY_VERTICES];   // the query's vertices as drawn
    RasterPolygon polygon;                  // the polygon copy; its list is `list`
    QueryRunFn run;                         // DispatchPolygon, CountPointQuery or CountBlockQuery
    double distance;                        // the distance word (at least 1) + 1
    std::int32_t expected;                  // marked pixels; 256 a point, 1024 a block
    std::int32_t visible;                   // written by RunVisibilityQuery
    std::int32_t id;                        // the query id (marker colour 0xE0 + id)
};
extern VisibilityQuery VisibilityQueries[VISIBILITY_QUERIES];
// Records in use this frame; the night light flares pass sets it back to 0.
extern std::int32_t VisibilityQueryCount;
// Increased by the marker and counting spans.
extern std::int32_t QueryPixelCounter;

// Points every record's list at its own vertex copies; idempotent (the
// first night-vision switch calls it).
void InitVisibilityQueries();
// The marker colour of the current query id (ShapeState.queryId).
std::uint8_t QueryMarkerColour();

// Records the query polygon the query entry has just drawn (the polygons
// drawn count moved): the vertices given to the entry (count of them, 3-15)
// with their values after the drawing, the query pixel counter as the
// expected count. The 301st and later of a frame are not recorded.
void RecordQueryPolygon(const RasterPolygon& drawn, ShapeVertex* const* given, std::int32_t count);
// A query of one pixel / of a 2 x 2 block at a projected vertex (software
// drawing only); the caller draws the point in the marker colour after.
// Both return the vertex.
ShapeVertex* AddPointQuery(ShapeVertex* vertex);
ShapeVertex* AddBlockQuery(ShapeVertex* vertex);
// Re-runs the record counting instead of marking; stores its visible count.
void RunVisibilityQuery(VisibilityQuery& query);

// Span routines: xr <= xl does nothing. The marker span writes the marker
// colour over xl .. xr and adds the pixels written to the counter; the
// counting span adds the pixels of xl .. xr holding the marker colour.
// Pixels outside the target are neither marked nor counted.
void QueryMarkSpan();
void QueryCountSpan();
// Run routines of point and block queries: the counter becomes (counter +
// marked pixels among (x, y) / the 2 x 2 block from it) x 256.
void CountPointQuery(RasterPolygon& polygon);
void CountBlockQuery(RasterPolygon& polygon);

// An empty store (tests and the flares pass).
void ClearVisibilityQueries();
