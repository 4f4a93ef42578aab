/*
 * Records polygons and single vertices as visibility queries, then re-draws each one with a span
 * routine that counts pixels of its marker colour (0xE0 plus the query id) instead of drawing.
 * Each record copies the current polygon and vertices into a fixed table, together with the
 * distance and an expected count. RunVisibilityQuery re-runs a record through its run function
 * with the counter zeroed and stores the result in visible. InitVisibilityQueries must run first,
 * so that each record's list points at its own vertices.
 */
#include "render/query.h"

#include <cstring>

#include "hwacl/hwacl.h"
#include "render/logbase.h"
#include "render/polypipe.h"
#include "render/spanclip.h"
#include "render/spanrows.h"

VisibilityQuery VisibilityQueries[VISIBILITY_QUERIES];
std::int32_t VisibilityQueryCount = 0;
// Shared by the span routines and the vertex counters; RunVisibilityQuery zeroes it before each
// re-run.
std::int32_t QueryPixelCounter = 0;

namespace {

// The record's list points at its own copies again: the scan preparation
// writes the doubled references into a list that was not clipped.
void relink(VisibilityQuery& query) {
    for (int i = 0; i < QUERY_VERTICES; ++i) query.list.vertex[i] = &query.vertices[i];
}

// The distance word is raised to 1 when it is 0 or less; the record keeps it + 1.
double queryDistance() {
    // The raised value is written back into ShapeState: a distance of 0 becomes 1 and is recorded
    // as 2.0.
    if (ShapeState.distance <= 0) ShapeState.distance = 1;
    return static_cast<double>(ShapeState.distance) + 1.0;
}

bool markedAt(std::int32_t x, std::int32_t y, std::uint8_t marker) {
    // Positions that are negative, off-width or past LOGBASE_MAX_ROWS count as unmarked, as does
    // every position when the buffer is missing.
    const std::int32_t rows = Logbase.height < LOGBASE_MAX_ROWS ? Logbase.height : LOGBASE_MAX_ROWS;
    if (Logbase.buffer == nullptr || x < 0 || y < 0 || x >= Logbase.width || y >= rows) return false;
    return Logbase.buffer[Logbase.rowTable[y] + x] == marker;
}

ShapeVertex* addVertexQuery(ShapeVertex* vertex, QueryRunFn run, std::int32_t expected) {
    if (hwaclHardwareDrawing() || vertex == nullptr) return vertex;
    vertex->flags &= ~(SV_TEXTURE | SV_SHADE);
    PipelineList.count = 1;
    PipelineList.vertex[0] = vertex;
    // With the table full, the vertex is still set up as a one-vertex list, but no query is kept.
    if (VisibilityQueryCount >= VISIBILITY_QUERIES) return vertex;
    VisibilityQuery& query = VisibilityQueries[VisibilityQueryCount++];
    relink(query);
    query.polygon = CurrentPolygon;
    query.polygon.list = &query.list;
    query.list.count = 1;
    query.run = run;
    query.vertices[0] = *vertex;
    query.distance = queryDistance();
    query.polygon.minX = query.polygon.maxX = vertex->screenX;
    query.polygon.minY = query.polygon.maxY = vertex->screenY;
    query.expected = expected;
    query.visible = 0;
    query.id = ShapeState.queryId;
    return vertex;
}

void countVertexQuery(RasterPolygon& polygon, bool block) {
    const ShapeVertex& vertex = *polygon.list->vertex[0];
    // Screen positions are 16.16, so the shift gives the whole pixel.
    const std::int32_t x = vertex.screenX >> 16, y = vertex.screenY >> 16;
    const std::uint8_t marker = QueryMarkerColour();
    std::int32_t matches = markedAt(x, y, marker);
    if (block) matches += markedAt(x + 1, y, marker) + markedAt(x + 1, y + 1, marker) + markedAt(x, y + 1, marker);
    // The sum is scaled by 256. Starting from 0, one visible point gives 256 and a fully visible
    // 2x2 block gives 4 x 256 = 1024, which matches the expected values the adders set.
    QueryPixelCounter = static_cast<std::int32_t>(static_cast<std::uint32_t>(QueryPixelCounter + matches) * 256u);
}

// The span's columns cut to the target; false when none is left or xr <= xl.
bool queryColumns(SpanColumns& span, std::int32_t& first, std::int32_t& last) {
    if (!spanColumns(span) || span.xr <= span.xl) return false;
    // For example, xl -3 and xr 10 on an 8-pixel-wide target give columns 0 to 7.
    first = span.xl < 0 ? 0 : span.xl;
    last = span.xr >= Logbase.width ? Logbase.width - 1 : span.xr;
    return first <= last;
}

}  // namespace

void InitVisibilityQueries() {
    for (VisibilityQuery& query : VisibilityQueries) {
        relink(query);
        query.polygon.list = &query.list;
    }
}

std::uint8_t QueryMarkerColour() { return static_cast<std::uint8_t>(0xE0 + ShapeState.queryId); }

void RecordQueryPolygon(const RasterPolygon& drawn, ShapeVertex* const* given, std::int32_t count) {
    // A full table or an out-of-range count drops the record silently.
    if (VisibilityQueryCount >= VISIBILITY_QUERIES || count < 1 || count > POLY_VERTICES_MAX) return;
    VisibilityQuery& query = VisibilityQueries[VisibilityQueryCount++];
    relink(query);
    query.polygon = drawn;
    query.polygon.list = &query.list;
    query.list.count = count;
    query.run = DispatchPolygon;
    // The re-run classifies, clips and projects afresh, as the entry did.
    query.polygon.nearFlag = 0;
    query.polygon.flags = RP_PROJECTED;
    for (std::int32_t i = 0; i < count; ++i) {
        query.vertices[i] = *given[i];
        // Starting from RP_PROJECTED and ANDing each vertex's flags keeps that flag only if every
        // vertex carries it.
        query.polygon.flags &= query.vertices[i].flags;
    }
    query.distance = queryDistance();
    // Whatever QueryPixelCounter holds at recording time becomes the expected value.
    query.expected = QueryPixelCounter;
    query.visible = 0;
    query.id = ShapeState.queryId;
}

ShapeVertex* AddPointQuery(ShapeVertex* vertex) { return addVertexQuery(vertex, CountPointQuery, 256); }
ShapeVertex* AddBlockQuery(ShapeVertex* vertex) { return addVertexQuery(vertex, CountBlockQuery, 1024); }

void RunVisibilityQuery(VisibilityQuery& query) {
    if (query.run == nullptr) return;
    // Swapping in QueryCountSpan makes the re-run count marker pixels rather than draw.
    query.polygon.firstSpan = QueryCountSpan;
    QueryPixelCounter = 0;
    ShapeState.queryId = query.id;
    if (query.run == DispatchPolygon) {
        relink(query);
        query.polygon.list = &query.list;
        query.polygon.flags &= RP_PROJECTED;
    }
    query.run(query.polygon);
    query.visible = QueryPixelCounter;
}

void QueryMarkSpan() {
    SpanColumns span;
    std::int32_t first, last;
    if (!queryColumns(span, first, last)) return;
    const auto count = static_cast<std::size_t>(last - first + 1);
    // Each marked pixel adds one to the counter.
    std::memset(span.row + first, QueryMarkerColour(), count);
    QueryPixelCounter += static_cast<std::int32_t>(count);
}

void QueryCountSpan() {
    SpanColumns span;
    std::int32_t first, last;
    if (!queryColumns(span, first, last)) return;
    QueryPixelCounter += static_cast<std::int32_t>(
        CountRow(span.row + first, static_cast<std::size_t>(last - first + 1), QueryMarkerColour(), SpanVectorPath));
}

void CountPointQuery(RasterPolygon& polygon) { countVertexQuery(polygon, false); }
void CountBlockQuery(RasterPolygon& polygon) { countVertexQuery(polygon, true); }

// Records keep their contents; new additions overwrite them from slot 0.
void ClearVisibilityQueries() { VisibilityQueryCount = 0; }
