// The row and columns of the current span, shared by the span routines'
// files (render/spans.h, render/query.h).
#pragma once

#include <cstdint>

#include "render/logbase.h"
#include "render/swscan.h"

struct SpanColumns {
    std::uint8_t* row;   // the target's row
    std::int32_t y;      // its number
    std::int32_t xl, xr;  // as the ends give them
};

// False when the target has no buffer or the row lies outside it.
inline bool spanColumns(SpanColumns& span) {
    const std::int32_t y = SpanLeft.y >> 16;
    const std::int32_t rows = Logbase.height < LOGBASE_MAX_ROWS ? Logbase.height : LOGBASE_MAX_ROWS;
    if (Logbase.buffer == nullptr || y < 0 || y >= rows) return false;
    span.row = Logbase.buffer + Logbase.rowTable[y];
    span.y = y;
    span.xl = SpanLeft.x >> 16;
    span.xr = SpanRight.x >> 16;
    return true;
}

// Whether columns first .. last lie within the target's width.
inline bool spanInsideTarget(std::int32_t first, std::int32_t last) { return first >= 0 && last < Logbase.width; }
