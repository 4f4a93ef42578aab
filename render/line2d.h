// The styled 2D line and the outline mode of the shape interpreter: inside
// an outline block every polygon gives its front-facing edges to a segment
// store, an edge two polygons share is counted, and flushing draws each edge
// added once, which leaves the group's outer outline.
#pragma once

#include <cstdint>

#include "hwacl/tables.h"

// The pattern word and line record DrawLine2D fills for DrawTable slot 27.
extern PatternedLineRecord Line2DRecord;
// Colour of the flushed outline edges, set by the outline opcode.
extern std::int16_t OutlineColour;
constexpr int OUTLINE_SEGMENTS = 400;

// A line with an 8-bit dash pattern, clipped to the view clip window and
// drawn through slot 27; nothing when no part is inside.
void DrawLine2D(int colour, int pattern, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1);

void BeginOutlineSegments();
// The polygon routine of an outline block: count vertex offsets (bytes of
// 48-byte records of the interpreter's vertex table). Polygons whose first
// three vertices wind backwards, counts outside 3..32 or offsets past the
// table add nothing. Returns the position behind the list.
const std::uint16_t* OutlinePolygon(int count, const std::uint16_t* list);
// Packed ends: y in the high half, x in the low half. Fatal "Too many
// linesegments" at the 400th distinct segment.
void AddOutlineSegment(std::int32_t a, std::int32_t b);
// Draws the segments added once through slot 28 in the outline colour.
void FlushOutlineSegments();
// Segments stored since BeginOutlineSegments (tests).
int OutlineSegmentCount();
