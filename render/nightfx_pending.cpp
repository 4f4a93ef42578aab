// PENDING: see nightfx_pending.h.
#include "render/nightfx_pending.h"

#include <cstdio>

#include "render/query.h"

// Only empties the visibility queries; the buffer is not touched.
void DrawNightLightFlares(std::uint8_t*) { ClearVisibilityQueries(); }

char NightFlareSpriteName[260] = "";

// Width and height are ignored; names longer than 259 characters are cut.
void SetNightFlareSprite(const char* path, int, int) {
    std::snprintf(NightFlareSpriteName, sizeof NightFlareSpriteName, "%s", path);
}
