// PENDING: see nightfx_pending.h.
#include "render/nightfx_pending.h"

void DrawNightLightFlares(std::uint8_t*) {}

void DrawSparkleNoise() {}
