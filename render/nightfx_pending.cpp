// PENDING: see nightfx_pending.h.
#include "render/nightfx_pending.h"

#include <cstdio>

void DrawNightLightFlares(std::uint8_t*) {}

void DrawSparkleNoise() {}

char NightFlareSpriteName[260] = "";

void SetNightFlareSprite(const char* path, int, int) {
    std::snprintf(NightFlareSpriteName, sizeof NightFlareSpriteName, "%s", path);
}
