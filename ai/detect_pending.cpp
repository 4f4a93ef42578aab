// PENDING: see detect_pending.h.
#include "ai/detect_pending.h"

#include "sim/wpalien.h"

int DetectPlane(ObjectId, ObjectId target) {
    const Plane* plane = GetPlane(target);
    if (plane == nullptr || plane->onGround) return 0;
    return 2;
}
