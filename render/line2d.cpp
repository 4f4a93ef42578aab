/*
 * Draws 2D lines through the current draw table and gathers polygon outlines as a list of distinct
 * segments. DrawLine2D clamps, clips and hands over one patterned line. For outlines,
 * BeginOutlineSegments empties the list, each OutlinePolygon adds the clipped edges of a
 * front-facing polygon through AddOutlineSegment, and FlushOutlineSegments draws the segments
 * added only once. The list is module state, so calls keep that order.
 */
#include "render/line2d.h"

#include "core/fatal.h"
#include "render/services.h"
#include "render/shapeint.h"

PatternedLineRecord Line2DRecord = {};
std::int16_t OutlineColour = 0;

namespace {

struct Segment {
    // 0 for a segment added once; each repeat of the same two ends adds 1.
    std::uint16_t count;  // further additions of the same two ends
    std::int32_t first, second;
};
// Filled from the last entry towards the first; `newest` is the index of the
// most recent entry, OUTLINE_SEGMENTS when empty.
Segment segments[OUTLINE_SEGMENTS];
// Entries fill downward from OUTLINE_SEGMENTS-1; slot 0 is never used.
int newest = OUTLINE_SEGMENTS;

// Clamps to 16 bits, e.g. 40000 becomes 32767 and -40000 becomes -32768.
std::int16_t narrow(std::int32_t v) { return static_cast<std::int16_t>(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

// y in the high 16 bits and x in the low, e.g. (3, 2) packs to 0x00020003.
std::int32_t pack(std::int16_t x, std::int16_t y) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16 |
                                     static_cast<std::uint16_t>(x));
}

// The integer pixel of a 16.16 screen coordinate.
std::int16_t pixel(std::int32_t fixed) { return static_cast<std::int16_t>(fixed >> 16); }

}  // namespace

void DrawLine2D(int colour, int pattern, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
    Line2DRecord.pattern = static_cast<std::uint16_t>(pattern);
    Line2DRecord.line.colour = static_cast<std::int16_t>(colour);
    Line2DRecord.line.x0 = narrow(x0);
    Line2DRecord.line.y0 = narrow(y0);
    Line2DRecord.line.x1 = narrow(x1);
    Line2DRecord.line.y1 = narrow(y1);
    LineRecord& line = Line2DRecord.line;
    // Nothing is drawn when the clip rejects the line; the record keeps its clamped ends.
    if (!ClipLine2D(line.x0, line.y0, line.x1, line.y1)) return;
    if (CurrentDrawTable != nullptr && CurrentDrawTable->patternedLine != nullptr)
        CurrentDrawTable->patternedLine(Line2DRecord);
}

void BeginOutlineSegments() { newest = OUTLINE_SEGMENTS; }

int OutlineSegmentCount() { return OUTLINE_SEGMENTS - newest; }

// List entries are byte offsets into ShapeVertices; every path after a null list returns the point
// past count entries, so the caller can step through its lists.
const std::uint16_t* OutlinePolygon(int count, const std::uint16_t* list) {
    if (list == nullptr) return list;
    const std::uint16_t* end = list + (count > 0 ? count : 0);
    // Polygons of fewer than 3 or more than 32 vertices are skipped.
    if (count < 3 || count > 32) return end;
    const ShapeVertex* vertices[33];
    for (int i = 0; i < count; ++i) {
        const std::uint32_t index = list[i] / sizeof(ShapeVertex);
        if (index >= SHAPE_VERTEX_RECORDS) return end;
        vertices[i] = &ShapeVertices[index];
    }
    // The copy of vertex 0 at the end lets edge i always run to vertex i+1.
    vertices[count] = vertices[0];
    // Back-face test: differences in 16 bits, products and their difference
    // wrapping at 32 bits.
    auto at = [&](int i, bool y) { return pixel(y ? vertices[i]->screenY : vertices[i]->screenX); };
    const auto dx1 = static_cast<std::int16_t>(at(1, false) - at(0, false));
    const auto dy2 = static_cast<std::int16_t>(at(2, true) - at(0, true));
    const auto dx2 = static_cast<std::int16_t>(at(2, false) - at(0, false));
    const auto dy1 = static_cast<std::int16_t>(at(1, true) - at(0, true));
    const std::uint32_t value = static_cast<std::uint32_t>(std::int32_t{dx1} * dy2) -
                                static_cast<std::uint32_t>(std::int32_t{dx2} * dy1);
    // The cross product of the first two edges decides: e.g. v0 (0,0), v1 (10,0), v2 (0,10) gives
    // 10·10 - 0·0 = 100, so it is outlined; a negative value skips the polygon.
    if (static_cast<std::int32_t>(value) < 0) return end;
    for (int i = 0; i < count; ++i) {
        std::int16_t x0 = at(i, false), y0 = at(i, true), x1 = at(i + 1, false), y1 = at(i + 1, true);
        if (!ClipLine2D(x0, y0, x1, y1)) continue;
        // Each edge goes in with its clipped ends.
        AddOutlineSegment(pack(x0, y0), pack(x1, y1));
    }
    return end;
}

void AddOutlineSegment(std::int32_t a, std::int32_t b) {
    // The larger packed value comes first, so A-B and B-A are one segment.
    const std::int32_t first = a > b ? a : b;
    const std::int32_t second = a > b ? b : a;
    for (int i = OUTLINE_SEGMENTS - 1; i >= newest; --i)
        if (segments[i].first == first && segments[i].second == second) {
            ++segments[i].count;
            return;
        }
    // Fatal when the next entry would fall into slot 0.
    if (newest - 1 <= 0) {
        FatalError("Too many linesegments");
        return;
    }
    --newest;
    segments[newest] = {0, first, second};
}

void FlushOutlineSegments() {
    for (int i = OUTLINE_SEGMENTS - 1; i >= newest; --i) {
        Segment& segment = segments[i];
        // Only segments added exactly once are drawn; an edge shared by two outlined polygons has
        // a count above 0 and is left out.
        if (segment.count != 0) continue;
        segment.count = static_cast<std::uint16_t>(OutlineColour);
        LineRecord record{OutlineColour, static_cast<std::int16_t>(segment.first & 0xFFFF),
                          static_cast<std::int16_t>(segment.first >> 16), static_cast<std::int16_t>(segment.second & 0xFFFF),
                          static_cast<std::int16_t>(segment.second >> 16)};
        if (CurrentDrawTable != nullptr && CurrentDrawTable->lineRecord != nullptr)
            CurrentDrawTable->lineRecord(record);
    }
}
