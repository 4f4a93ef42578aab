// PENDING: see predictpos_pending.h.
#include "ai/predictpos_pending.h"

#include "sim/wpalien.h"

__attribute__((weak)) void PredictPlanePosition(ObjectId id, double seconds, Vector3& out) {
    const Plane* plane = GetPlane(id);
    if (!plane) return;
    // Straight-line extrapolation: 2 s at velocity (100, 0, -5) m/s from (0, 0, -1000) gives (200,
    // 0, -1010).
    out = Vector3{plane->fmPosition.x + plane->fmWorldVelocity.x * seconds,
                  plane->fmPosition.y + plane->fmWorldVelocity.y * seconds,
                  plane->fmPosition.z + plane->fmWorldVelocity.z * seconds};
}
