// PENDING: see detect_pending.h.
#include "ai/detect_pending.h"

#include "flight/planetype.h"
#include "sim/wpalien.h"

// Any plane that GetPlane returns and that is not on the ground counts as a radar contact. The
// observer is ignored.
int DetectPlane(ObjectId, ObjectId target) {
    const Plane* plane = GetPlane(target);
    if (plane == nullptr || plane->onGround) return 0;
    return 2;
}

// The weak attribute lets another definition linked into the program replace this one.
__attribute__((weak)) double GetPlaneRCS(ObjectId id) {
    const Plane* plane = GetPlane(id);
    if (plane == nullptr || plane->typeRow == nullptr) return 0.0;
    return plane->typeRow->radarCrossSection;
}
