// Span routines of the software drawing set that fill a scanline segment of
// a polygon in one colour or in a smooth shade. Every routine is a
// SpanRoutine (render/swscan.h): it reads SpanLeft and SpanRight and
// writes row (left y >> 16), columns (left x >> 16) .. (right x >> 16) of the
// current Logbase. Colours come from the shape interpreter's state: the
// polygon colour, and its colour row of 256 entries (identity while null)
// for shades.
// Whatever the ends say, nothing is written outside the target.
#pragma once

#include <cstdint>

// The polygon colour over xl .. xr; one pixel when xl = xr, none when xr < xl.
void FlatSpan();
// colour row [shade >> 16] over xl .. xr, the shade stepping by
// (right shade - left shade) / (xr - xl) (truncated, 32-bit wrap) from the
// left end's; none when xr <= xl.
void ShadedSpan();

// The colour a span routine reads a shade through: the interpreter's colour
// row, or the identity while it has none.
std::uint8_t SpanShadeColour(std::uint32_t index);
