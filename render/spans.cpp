#include "render/spans.h"

#include <cstring>

#include "render/logbase.h"
#include "render/shapeint.h"
#include "render/swscan.h"

namespace {

struct SpanExtent {
    std::uint8_t* row;
    std::int32_t xl, xr;  // as the ends give them
};

// The span's row and columns; false when the row lies outside the target.
bool spanExtent(SpanExtent& span) {
    const std::int32_t y = SpanLeft.y >> 16;
    const std::int32_t rows = Logbase.height < LOGBASE_MAX_ROWS ? Logbase.height : LOGBASE_MAX_ROWS;
    if (Logbase.buffer == nullptr || y < 0 || y >= rows) return false;
    span.row = Logbase.buffer + Logbase.rowTable[y];
    span.xl = SpanLeft.x >> 16;
    span.xr = SpanRight.x >> 16;
    return true;
}

}  // namespace

std::uint8_t SpanShadeColour(std::uint32_t index) {
    index &= 0xFFu;
    return ShapeState.colourRow != nullptr ? ShapeState.colourRow[index] : static_cast<std::uint8_t>(index);
}

void FlatSpan() {
    SpanExtent span;
    if (!spanExtent(span)) return;
    std::int32_t first = span.xl < 0 ? 0 : span.xl;
    std::int32_t last = span.xr >= Logbase.width ? Logbase.width - 1 : span.xr;
    if (last < first) return;
    std::memset(span.row + first, ShapeState.polygonColour, static_cast<std::size_t>(last - first + 1));
}

void ShadedSpan() {
    SpanExtent span;
    if (!spanExtent(span)) return;
    const std::int32_t n = span.xr - span.xl;
    if (n <= 0) return;
    // Shades and steps wrap at 32 bits as the registers did.
    const auto step = static_cast<std::uint32_t>(
        static_cast<std::int32_t>((static_cast<std::int64_t>(SpanRight.shade) - SpanLeft.shade) / n));
    auto shade = static_cast<std::uint32_t>(SpanLeft.shade);
    std::int32_t first = span.xl;
    if (first < 0) {
        shade += step * static_cast<std::uint32_t>(-first);
        first = 0;
    }
    const std::int32_t last = span.xr >= Logbase.width ? Logbase.width - 1 : span.xr;
    const std::uint8_t* row = ShapeState.colourRow;
    std::uint8_t* out = span.row;
    if (row != nullptr) {
        for (std::int32_t x = first; x <= last; ++x, shade += step) out[x] = row[(shade >> 16) & 0xFFu];
    } else {
        for (std::int32_t x = first; x <= last; ++x, shade += step) out[x] = static_cast<std::uint8_t>(shade >> 16);
    }
}
