/*
 * Draws an arc as chords by repeatedly halving its angle span. DrawArc unwraps the 16-bit start
 * and end with span, loads the shared depth counter from ArcDepth, then starts arcChords. Each
 * call lowers the counter on entry and restores it on exit, so every leaf lies depth - 1 halvings
 * down and draws one chord between two ArcPoint results.
 */
#include "render/arc.h"

#include "core/fixmath.h"
#include "hwacl/tables.h"
#include "render/drawlist.h"

namespace {

// Shared by the whole recursion of one arc.
std::int32_t arcDepthCounter = 0;

void arcChords(int colour, std::int32_t cx, std::int32_t cy, std::int64_t a0, std::int64_t a1, std::int32_t r) {
    --arcDepthCounter;
    // With depth 1 the first call drops the counter to 0 and draws a single chord from a0 to a1;
    // depth 3 gives four chords.
    if (arcDepthCounter > 0) {
        const std::int64_t mid = (a0 + a1) / 2;
        arcChords(colour, cx, cy, a0, mid, r);
        arcChords(colour, cx, cy, mid, a1, r);
    } else {
        std::int64_t x0, y0, x1, y1;
        ArcPoint(cx, cy, a0, r, x0, y0);
        ArcPoint(cx, cy, a1, r, x1, y1);
        const auto fits = [](std::int64_t v) { return v >= -32768 && v <= 32767; };
        // A chord is skipped when either end falls outside 16 bits or no draw table is set.
        if (fits(x0) && fits(y0) && fits(x1) && fits(y1) && CurrentDrawTable != nullptr) {
            LineRecord& line = GlobalLine.line;
            line.colour = static_cast<std::int16_t>(colour);
            line.x0 = static_cast<std::int16_t>(x0);
            line.y0 = static_cast<std::int16_t>(y0);
            line.x1 = static_cast<std::int16_t>(x1);
            line.y1 = static_cast<std::int16_t>(y1);
            DrawClippedLine();
        }
    }
    // Restoring the counter here lets the second half of a split see the same depth as the first.
    ++arcDepthCounter;
}

std::int64_t span(std::int32_t start, std::int32_t end, std::int64_t& s, std::int64_t& e) {
    s = static_cast<std::uint16_t>(start);
    e = static_cast<std::uint16_t>(end);
    // Start 0xF000 and end 0x1000 give s 0xF000 and e 0x11000, a span of 0x2000; equal angles give
    // 0.
    if (s > e) e += 0x10000;
    return e - s;
}

}  // namespace

void ArcPoint(std::int32_t cx, std::int32_t cy, std::int64_t a, std::int32_t r, std::int64_t& x, std::int64_t& y) {
    const auto angle = static_cast<Angle>(a);
    x = cx + static_cast<std::int64_t>(r) * sineOf(angle) / 32768;
    y = cy - static_cast<std::int64_t>(r) * cosineOf(angle) / 32768;
}

int ArcDepth(std::int32_t start, std::int32_t end, std::int32_t r) {
    std::int64_t s, e;
    // In 64 bits: the measure follows the arc's length at any radius.
    const std::int64_t m = span(start, end, s, e) * (44 * static_cast<std::int64_t>(r)) / 0x70000;
    // Whole circle, radius 100: 0xFFFF * 4400 / 0x70000 is 628, which shifts to 157, 39, 9, 2 and
    // 0, so depth 6 and 32 chords. A measure of 0 gives depth 1, and a negative radius falls back
    // to 5.
    if (m < 0 || m > 65000) return 5;
    int d = 1;
    for (std::int64_t v = m; v != 0; v >>= 2) ++d;
    return d;
}

void DrawArc(int colour, std::int32_t cx, std::int32_t cy, std::int32_t start, std::int32_t end, std::int32_t r) {
    std::int64_t s, e;
    span(start, end, s, e);
    arcDepthCounter = ArcDepth(start, end, r);
    arcChords(colour, cx, cy, s, e, r);
}
