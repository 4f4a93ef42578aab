// PENDING: see viewdist_pending.h.
#include "render/viewdist_pending.h"

#include "avionics/camera_pending.h"

// Declared weak, so a strong ViewerDistance elsewhere in the program replaces this one at link
// time.
__attribute__((weak)) std::int32_t ViewerDistance(const IntVector& point) {
    const std::int32_t d = ApproxDistance3D((point.x >> 8) - (CameraEye.x >> 8), (point.y >> 8) - (CameraEye.y >> 8),
                                            (point.z >> 8) - (CameraEye.z >> 8));
    // Saturates where d * 256 would overflow; d = 3 gives 768.
    return d > (INT32_MAX >> 8) ? INT32_MAX : d * 256;
}
