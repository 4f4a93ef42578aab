// PENDING: see view_pending.h.
#include "render/view_pending.h"

// Zero-initialised, so every band starts with shape 0, meaning none.
HorizonBandRecord HorizonBand[HORIZON_BANDS] = {};

__attribute__((weak)) void DrawHorizon(Angle, Angle, std::int32_t) {}
__attribute__((weak)) void SetSkyMatrix(Angle, Angle) {}
