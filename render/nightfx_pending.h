// PENDING: the night light flares of night vision are not built; the present
// calls DrawNightLightFlares before showing a night-vision frame, and it only
// empties the frame's visibility queries (render/query.h), as the flares
// pass does once it has used them.
#pragma once

#include <cstdint>

// Turns the frame's light queries into glow sprites in the buffer.
void DrawNightLightFlares(std::uint8_t* buffer);
// PENDING: SetNightFlareSprite of the night light flares only records the
// picture's name (the flares that would draw with it are not built).
void SetNightFlareSprite(const char* path, int width, int height);
extern char NightFlareSpriteName[260];
