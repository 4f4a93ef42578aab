// PENDING: see smartview_pending.h.
#include "avionics/smartview_pending.h"

#include "avionics/level_pending.h"
#include "avionics/views.h"
#include "sim/wpalien.h"

// Weak definitions, so a strong definition elsewhere replaces each at link time.
__attribute__((weak)) int SmartViewOn() { return DemoViewFlag ? 1 : 0; }

__attribute__((weak)) ObjectId SmartViewObject() {
    if (!DemoViewFlag) return -1;
    const ObjectHeader* subject = CurrentCameraRecord().Subject;
    // The GetPlane comparison accepts the subject only if it is the live plane record for its own
    // id.
    if (subject && subject->objectClass == OBJECT_PLANE && GetPlane(subject->id) == subject) return subject->id;
    return GetNextPlane(0);
}

__attribute__((weak)) int SmartViewPicked() { return 0; }

__attribute__((weak)) ObjectHeader* SmartViewParent() { return nullptr; }
__attribute__((weak)) int SmartViewParentIsGroup() { return 0; }
