/*
 * Turns a prepared polygon into scanlines for a span routine. PrepareScan biases each vertex's u,
 * v and shade, finds the top and bottom vertices and doubles the vertex references. The scan then
 * walks two chains of edges out of the top vertex, one down the list and one up it, keeping each
 * chain's position in SpanLeft or SpanRight and its per-row steps in leftStep or rightStep. Each
 * pass draws as many rows as the shorter current edge, then sets up the next edge on the side that
 * ran out.
 */
#include "render/swscan.h"

#include <cstring>
#include <utility>

#include "core/vecmath.h"
#include "render/logbase.h"
#include "render/shapeint.h"
#include "render/spans.h"
#include "render/viewclip.h"

// Shared with every span routine, which reads them between steps; each polygon's scan overwrites
// them.
SpanEdge SpanLeft, SpanRight;

namespace {

// Edge steps per scanline; the float fields serve the perspective modes.
struct EdgeStep {
    // 16.16 increments per scanline, added with 32-bit wrap.
    std::int32_t dx, du, dv, dshade;
    float invZ, dInvZ;      // 1/z
    float uOverZ, dUOverZ;  // u/z
    float vOverZ, dVOverZ;  // v/z
    float sOverZ, dSOverZ;  // shade/z
};

EdgeStep leftStep;
EdgeStep rightStep;

// Affine steps every value linearly; FlatDepth also derives depth from a stepped 1/z; Perspective
// steps 1/z, u/z, v/z and shade/z and multiplies back by z each row, while x stays linear.
enum class EdgeMode { Affine, FlatDepth, Perspective };

// Adding as unsigned gives two's-complement wrap instead of signed overflow: 0x7FFFFFFF + 1 gives
// INT32_MIN.
std::int32_t wrapAdd(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// (end - start) / lines of two 32-bit values, truncated toward zero; the
// difference is formed in 64 bits and the quotient narrowed with wrap.
std::int32_t stepOf(std::int32_t start, std::int32_t end, std::int32_t lines) {
    // Example: start 0x10000, end 0x50000 over 4 lines gives 0x10000 a line. lines is positive at
    // its only caller.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(
        static_cast<std::uint64_t>((static_cast<std::int64_t>(end) - start) / lines)));
}

// Sets up an edge from s to e and returns its scanlines, (e.y >> 16) -
// (s.y >> 16); nothing is set when that is not positive.
std::int32_t setupEdge(EdgeMode mode, SpanEdge& edge, EdgeStep& step, const ShapeVertex& s, const ShapeVertex& e) {
    // Rows come from the integer halves only: y 0x0A8000 (row 10) to 0x0E0000 (row 14) gives 4
    // lines, rows 10 to 13. A horizontal edge gives 0 and a rising one a negative count, and
    // either leaves edge and step untouched.
    const std::int32_t lines = (e.screenY >> 16) - (s.screenY >> 16);
    if (lines <= 0) return lines;
    edge.x = s.screenX;
    edge.y = s.screenY;
    edge.u = s.u;
    edge.v = s.v;
    edge.shade = s.shade;
    edge.depth = s.z;
    // Clearing first makes every quantity this mode or the start vertex's flags skip advance by
    // zero.
    step = {};
    step.dx = stepOf(s.screenX, e.screenX, lines);
    const auto fLines = static_cast<float>(lines);
    if (mode != EdgeMode::Affine) {
        // Single precision, as the steps were kept; depths are positive here.
        const float startInv = 1.0f / static_cast<float>(s.z);
        step.invZ = startInv;
        step.dInvZ = (1.0f / static_cast<float>(e.z) - startInv) / fLines;
    }
    if (mode != EdgeMode::Perspective) {
        if (s.flags & SV_TEXTURE) {
            step.du = stepOf(s.u, e.u, lines);
            step.dv = stepOf(s.v, e.v, lines);
        }
        if (s.flags & SV_SHADE) step.dshade = stepOf(s.shade, e.shade, lines);
        return lines;
    }
    const auto sz = static_cast<float>(s.z);
    const auto ez = static_cast<float>(e.z);
    if (s.flags & SV_TEXTURE) {
        step.uOverZ = static_cast<float>(s.u) / sz;
        step.dUOverZ = (static_cast<float>(e.u) / ez - step.uOverZ) / fLines;
        step.vOverZ = static_cast<float>(s.v) / sz;
        step.dVOverZ = (static_cast<float>(e.v) / ez - step.vOverZ) / fLines;
    }
    if (s.flags & SV_SHADE) {
        step.sOverZ = static_cast<float>(s.shade) / sz;
        step.dSOverZ = (static_cast<float>(e.shade) / ez - step.sOverZ) / fLines;
    }
    return lines;
}

void stepAffine(SpanEdge& edge, const EdgeStep& step) {
    edge.x = wrapAdd(edge.x, step.dx);
    edge.u = wrapAdd(edge.u, step.du);
    edge.v = wrapAdd(edge.v, step.dv);
    edge.shade = wrapAdd(edge.shade, step.dshade);
}

// The depth from the stepped 1/z: a reciprocal that does not fit (0 or
// beyond 32 bits) gives the processor's conversion result.
void stepDepth(SpanEdge& edge, EdgeStep& step) {
    step.invZ += step.dInvZ;
    edge.depth = truncToInt32(static_cast<double>(1.0f / step.invZ));
}

void stepPerspective(SpanEdge& edge, EdgeStep& step) {
    step.invZ += step.dInvZ;
    step.uOverZ += step.dUOverZ;
    step.vOverZ += step.dVOverZ;
    step.sOverZ += step.dSOverZ;
    const float z = static_cast<float>(truncToInt32(static_cast<double>(1.0f / step.invZ)));
    edge.depth = static_cast<std::int32_t>(z);
    edge.u = truncToInt32(static_cast<double>(z * step.uOverZ));
    edge.v = truncToInt32(static_cast<double>(z * step.vOverZ));
    edge.shade = truncToInt32(static_cast<double>(z * step.sOverZ));
    edge.x = wrapAdd(edge.x, step.dx);
}

void stepEdges(EdgeMode mode) {
    switch (mode) {
    case EdgeMode::Affine:
        stepAffine(SpanLeft, leftStep);
        stepAffine(SpanRight, rightStep);
        break;
    case EdgeMode::FlatDepth:
        stepAffine(SpanLeft, leftStep);
        stepAffine(SpanRight, rightStep);
        stepDepth(SpanLeft, leftStep);
        stepDepth(SpanRight, rightStep);
        break;
    case EdgeMode::Perspective:
        stepPerspective(SpanLeft, leftStep);
        stepPerspective(SpanRight, rightStep);
        break;
    }
    SpanLeft.y = wrapAdd(SpanLeft.y, 0x10000);
}

// `lines` rows of a flat-filled polygon: what FlatSpan and stepEdges do for
// each row in affine mode, without the call and with only the columns and
// the row stepped in the loop. Texture and shade ends, which FlatSpan never
// reads, move on by their whole steps afterwards (the same 32-bit wrap).
void flatRows(std::int32_t lines) {
    const std::int32_t rows = Logbase.height < LOGBASE_MAX_ROWS ? Logbase.height : LOGBASE_MAX_ROWS;
    const std::int32_t lastColumn = Logbase.width - 1;
    std::uint8_t* const buffer = Logbase.buffer;
    const std::uint8_t colour = ShapeState.polygonColour;
    // Local copies are stepped and written back after the loop, so the span ends finish where
    // row-by-row stepping would leave them.
    std::int32_t left = SpanLeft.x, right = SpanRight.x, y = SpanLeft.y;
    for (std::int32_t i = 0; i < lines; ++i) {
        const std::int32_t row = y >> 16;
        if (buffer != nullptr && row >= 0 && row < rows) {
            const std::int32_t xl = left >> 16, xr = right >> 16;
            const std::int32_t first = xl < 0 ? 0 : xl;
            // Columns are clipped to the target: xl -3 and xr 5 fill columns 0 to 5, six bytes. A
            // row off the target or an empty range writes nothing but still steps.
            const std::int32_t last = xr > lastColumn ? lastColumn : xr;
            if (last >= first)
                std::memset(buffer + Logbase.rowTable[row] + first, colour, static_cast<std::size_t>(last - first + 1));
        }
        left = wrapAdd(left, leftStep.dx);
        right = wrapAdd(right, rightStep.dx);
        y = wrapAdd(y, 0x10000);
    }
    SpanLeft.x = left;
    SpanRight.x = right;
    SpanLeft.y = y;
    // Multiplying in unsigned gives the same 32-bit result as adding the step that many times with
    // wrapAdd.
    const auto times = [lines](std::int32_t step) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(step) * static_cast<std::uint32_t>(lines));
    };
    for (auto [edge, step] : {std::pair{&SpanLeft, &leftStep}, std::pair{&SpanRight, &rightStep}}) {
        edge->u = wrapAdd(edge->u, times(step->du));
        edge->v = wrapAdd(edge->v, times(step->dv));
        edge->shade = wrapAdd(edge->shade, times(step->dshade));
    }
}

// Whether every vertex lies inside the view clip window and the target
// (rows and columns): anything else is not drawn.
bool insideWindow(const RasterPolygon& polygon) {
    // The clip window is first cut to the target. Rows are tested through the prepared minY and
    // maxY, and columns vertex by vertex.
    const std::int32_t n = polygon.list->count;
    const std::int32_t rows = Logbase.height < LOGBASE_MAX_ROWS ? Logbase.height : LOGBASE_MAX_ROWS;
    const std::int32_t left = ClipWindow.left > 0 ? ClipWindow.left : 0;
    const std::int32_t top = ClipWindow.top > 0 ? ClipWindow.top : 0;
    const std::int32_t right = ClipWindow.right < Logbase.width - 1 ? ClipWindow.right : Logbase.width - 1;
    const std::int32_t bottom = ClipWindow.bottom < rows - 1 ? ClipWindow.bottom : rows - 1;
    if ((polygon.minY >> 16) < top || (polygon.maxY >> 16) > bottom) return false;
    for (std::int32_t i = 0; i < n; ++i) {
        const std::int32_t x = polygon.list->vertex[i]->screenX >> 16;
        if (x < left || x > right) return false;
    }
    return true;
}

void scan(RasterPolygon& polygon, bool lastLine) {
    if (polygon.list == nullptr || Logbase.buffer == nullptr) return;
    const std::int32_t n = polygon.list->count;
    // More than POLY_LIST_VERTICES would not fit twice in the list; top must be the index
    // PrepareScan stored.
    if (n < 3 || n > POLY_LIST_VERTICES) return;
    if (polygon.top < 0 || polygon.top >= n) return;
    if (!insideWindow(polygon)) return;

    EdgeMode mode = EdgeMode::Affine;
    SpanRoutine span = polygon.firstSpan;
    if (polygon.nearFlag != 0) {
        span = polygon.secondSpan;
        std::int32_t nearest = polygon.list->vertex[0]->z;
        std::int32_t farthest = nearest;
        for (std::int32_t i = 1; i < n; ++i) {
            const std::int32_t z = polygon.list->vertex[i]->z;
            if (z < nearest) nearest = z;
            if (z > farthest) farthest = z;
        }
        // A depth of 0 or less once faulted in the reciprocal: the polygon is dropped.
        if (nearest <= 0) return;
        // When every depth has the same integer half, u, v and shade stay affine; any spread takes
        // full perspective.
        mode = (nearest >> 16) == (farthest >> 16) ? EdgeMode::FlatDepth : EdgeMode::Perspective;
    }
    if (span == nullptr) return;
    // Flat fills (the 2D entries, the horizon's bands) take the lean row loop.
    const bool flat = mode == EdgeMode::Affine && span == FlatSpan;

    const std::int32_t top = polygon.top;
    const std::int32_t bottomRow = polygon.maxY >> 16;
    // Both walks start at the top vertex, present at top and top + n: with n 4 and top 1, the left
    // walk visits entries 5, 4, 3, 2, 1 and the right 1, 2, 3, 4, 5.
    std::int32_t leftIndex = top + n;  // walks down to top
    std::int32_t rightIndex = top;     // walks up to top + n
    std::int32_t leftLines = 0, rightLines = 0;
    std::int32_t leftEnd = 0, rightEnd = 0;  // list positions of the current edges' end vertices
    for (;;) {
        // Horizontal edges give 0 lines and are skipped at once; a side that has used all its
        // edges ends the scan.
        while (leftLines == 0) {
            if (leftIndex <= top) return;
            leftEnd = leftIndex - 1;
            leftLines = setupEdge(mode, SpanLeft, leftStep, *polygon.list->vertex[leftIndex],
                                  *polygon.list->vertex[leftEnd]);
            --leftIndex;
        }
        while (rightLines == 0) {
            if (rightIndex >= top + n) return;
            rightEnd = rightIndex + 1;
            rightLines = setupEdge(mode, SpanRight, rightStep, *polygon.list->vertex[rightIndex],
                                   *polygon.list->vertex[rightEnd]);
            ++rightIndex;
        }
        const std::int32_t lines = leftLines < rightLines ? leftLines : rightLines;
        // A negative count comes from a rising edge and stops the polygon there.
        if (lines < 0) return;
        if (flat) {
            flatRows(lines);
        } else {
            for (std::int32_t i = 0; i < lines; ++i) {
                span();
                stepEdges(mode);
            }
        }
        leftLines -= lines;
        rightLines -= lines;
        const std::int32_t rightStartRow = polygon.list->vertex[rightIndex - 1]->screenY >> 16;
        // The scan goes on only while the current row and the right edge's start row are both
        // above the bottom row.
        if ((SpanLeft.y >> 16) < bottomRow && rightStartRow < bottomRow) continue;
        break;
    }
    // The bottom row is added only when both edges ended on the same pass. Its u and v come from
    // the end vertices because truncated steps fall short: 0 to 10 over 4 rows steps by 2 and ends
    // at 8.
    if (!lastLine || leftLines != 0 || rightLines != 0) return;
    const ShapeVertex& leftVertex = *polygon.list->vertex[leftEnd];
    const ShapeVertex& rightVertex = *polygon.list->vertex[rightEnd];
    SpanLeft.u = leftVertex.u;
    SpanLeft.v = leftVertex.v;
    SpanRight.u = rightVertex.u;
    SpanRight.v = rightVertex.v;
    span();
}

}  // namespace

void PrepareScan(RasterPolygon& polygon) {
    VertexList& list = *polygon.list;
    const std::int32_t n = list.count;
    if (n < 3 || n > POLY_LIST_VERTICES) return;
    std::int32_t top = 0, bottom = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        ShapeVertex& vertex = *polygon.list->vertex[i];
        // Each call adds another half, so preparing the same vertices twice shifts them by a whole
        // 0x10000.
        vertex.u = wrapAdd(vertex.u, 0x8000);
        vertex.v = wrapAdd(vertex.v, 0x8000);
        vertex.shade = wrapAdd(vertex.shade, 0x8000);
        if (i == 0) continue;
        if (vertex.screenY < polygon.list->vertex[top]->screenY) top = i;
        const ShapeVertex& lowest = *polygon.list->vertex[bottom];
        if (vertex.screenY > lowest.screenY || (vertex.screenY == lowest.screenY && vertex.screenX >= lowest.screenX))
            bottom = i;
    }
    // Entries n .. 2n - 1 repeat the first n, so the edge walks index straight past the end
    // without wrapping.
    for (std::int32_t i = 0; i < n; ++i) list.vertex[n + i] = list.vertex[i];
    polygon.top = top;
    // Index n refers to the same vertex as 0 in the second copy.
    polygon.bottom = bottom == 0 ? n : bottom;
    polygon.minY = polygon.list->vertex[top]->screenY;
    polygon.maxY = polygon.list->vertex[bottom]->screenY;
}

void ScanPolygon(RasterPolygon& polygon) { scan(polygon, true); }

void ScanPolygonNoLastLine(RasterPolygon& polygon) { scan(polygon, false); }

void ScanPolygonNearTest(RasterPolygon& polygon) {
    polygon.nearFlag = 0;
    if (polygon.list != nullptr) {
        const std::int32_t n = polygon.list->count;
        for (std::int32_t i = 0; i < n && i < POLY_LIST_VERTICES; ++i)
            if (polygon.list->vertex[i]->z <= SCAN_NEAR_DEPTH) {
                polygon.nearFlag = 1;
                break;
            }
    }
    ScanPolygon(polygon);
}
