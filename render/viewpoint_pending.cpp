// PENDING: see viewpoint_pending.h.
#include "render/viewpoint_pending.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {
IntVector viewOrigin{};
}  // namespace

void SetViewOrigin(IntVector origin) { viewOrigin = origin; }
IntVector GetViewOrigin() { return viewOrigin; }

// Differences are taken in 64 bits, so coordinates at opposite extremes cannot overflow. Each
// component of out saturates to the 32-bit range. The returned length is computed from the
// unsaturated differences.
std::int32_t TransformPointToView(IntVector point, IntVector& out) {
    const std::int64_t dx = static_cast<std::int64_t>(point.x) - viewOrigin.x;
    const std::int64_t dy = static_cast<std::int64_t>(point.y) - viewOrigin.y;
    const std::int64_t dz = static_cast<std::int64_t>(point.z) - viewOrigin.z;
    auto clamp32 = [](std::int64_t v) {
        if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
        if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
        return static_cast<std::int32_t>(v);
    };
    out = IntVector{clamp32(dx), clamp32(dy), clamp32(dz)};
    const double length = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy +
                                    static_cast<double>(dz) * dz);
    // A length at or above INT32_MAX saturates. Shorter lengths are truncated toward zero, e.g. an
    // offset of (3, 4, 0) returns 5.
    return length >= 2147483647.0 ? std::numeric_limits<std::int32_t>::max() : static_cast<std::int32_t>(length);
}
