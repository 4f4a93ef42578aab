// Arcs and circles on the drawing target as chains of clipped chords, their
// number growing with the arc's length in pixels (by halving the angle span).
// Angles are binary: 0 up the screen, 0x4000 to the right, clockwise. The
// campaign map's circular symbols are drawn with it. Game thread only.
#pragma once

#include <cstdint>

// Draws the arc of radius r (pixels) about (cx, cy) clockwise from start to
// end (their low 16 bits; a start past the end wraps once): 0 to 0xFFFF is a
// whole circle. Each chord goes through the global line record and
// DrawClippedLine; a chord whose ends do not fit 16 bits is skipped.
void DrawArc(int colour, std::int32_t cx, std::int32_t cy, std::int32_t start, std::int32_t end, std::int32_t r);
// The halving depth of an arc: 2^(depth - 1) chords.
int ArcDepth(std::int32_t start, std::int32_t end, std::int32_t r);
// The circle point at binary angle a (the table's 1.0 is 32767, so a radius
// of r reaches r - 1 along the axes).
void ArcPoint(std::int32_t cx, std::int32_t cy, std::int64_t a, std::int32_t r, std::int64_t& x, std::int64_t& y);
