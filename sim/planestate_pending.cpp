/*
 * Default weak definitions for the AI-mode change, the group targeting and the jammer set-up,
 * which any strong definition linked in overrides, together with the jammer switch-on and the time
 * skip's threat flag.
 */
#include "sim/planestate_pending.h"

#include "sim/wpalien.h"

std::uint8_t SkipUnderThreat = 0;

__attribute__((weak)) int SetPlaneAIMode(ObjectId id, std::uint8_t mode) {
    Plane* plane = GetPlane(id);
    if (!plane) return 0;
    plane->aiMode = mode;
    plane->manoeuvre = 0;
    plane->manoeuvreStage = 0;
    return 1;
}

__attribute__((weak)) void PickGroupTarget(ObjectId, std::int16_t) {}

void SwitchEcmOn(ObjectId id) {
    Plane* plane = GetPlane(id);
    // A strength of 0 means the plane has no jammer, so nothing changes.
    if (plane && plane->ecmStrength != 0) {
        plane->ecmOn = 1;
        plane->ecmCursor = 0;
    }
}

__attribute__((weak)) void InitPlaneEcm(ObjectId id) {
    if (Plane* plane = GetPlaneSlot(id)) {
        plane->ecmStrength = 0;
        plane->ecmOn = 0;
    }
}
