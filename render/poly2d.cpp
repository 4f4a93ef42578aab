/*
 * Maps screen pixels back to view space at unit depth. Dividing by the projection scales is undone
 * by projection, so each vertex reprojects onto its own pixel.
 */
#include "render/poly2d.h"

#include <cstdint>

#include "render/drawlist.h"
#include "render/shaperend.h"
#include "render/viewclip.h"

namespace {

// Scale 2000 gives 16777216 / 2000 = 8388; scale 0 gives 0, putting every point on the centre
// line.
std::int64_t reciprocal(std::int32_t scale) {
    if (scale < 1) return 0;
    if (scale < RECIPROCAL_ENTRIES) return ReciprocalTable[scale];
    return 0x1000000 / scale;
}

// Clamps to the int32 range instead of wrapping.
std::int32_t hold32(std::int64_t v) {
    return static_cast<std::int32_t>(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
}

}  // namespace

void ScreenPointsToVertices(const std::int16_t (*points)[2], int n, ShapeVertex* out) {
    if (points == nullptr || out == nullptr) return;
    const std::int64_t rx = reciprocal(ProjectionScaleX), ry = reciprocal(ProjectionScaleY);
    for (int i = 0; i < n; ++i) {
        ShapeVertex& v = out[i];
        v = {};
        v.x = hold32((points[i][0] - std::int64_t{ProjectionCentre.x}) * rx);
        v.y = hold32((points[i][1] - std::int64_t{ProjectionCentre.y}) * ry);
        v.z = 0x1000000;
        v.flags = SV_PROJECTED;
        // The pixel passes through uint16 before the shift: x = 100 gives 6553600, and x = -1
        // gives -65536 as 16.16.
        v.screenX = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint16_t>(points[i][0])) << 16);
        v.screenY = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint16_t>(points[i][1])) << 16);
    }
}
