// PENDING: see view_pending.h.
#include "render/view_pending.h"

Angle ViewAngles[3] = {0, 0, 0};
HorizonBandRecord HorizonBand[HORIZON_BANDS] = {};

__attribute__((weak)) void SetViewAngles(Angle pitch, Angle heading, Angle roll) {
    ViewAngles[0] = pitch;
    ViewAngles[1] = heading;
    ViewAngles[2] = roll;
}
__attribute__((weak)) void DrawHorizon(Angle, Angle, std::int32_t) {}
__attribute__((weak)) void SetSkyMatrix(Angle, Angle) {}
