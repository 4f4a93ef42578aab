// PENDING: the night light flares and the sparkle noise of night vision are
// not built; the present calls them before showing a night-vision frame, and
// they draw nothing yet.
#pragma once

#include <cstdint>

// Turns the frame's light queries into glow sprites in the buffer.
void DrawNightLightFlares(std::uint8_t* buffer);
// Scatters bright pixels over the view clip window.
void DrawSparkleNoise();
// PENDING: SetNightFlareSprite of the night light flares only records the
// picture's name (the flares that would draw with it are not built).
void SetNightFlareSprite(const char* path, int width, int height);
extern char NightFlareSpriteName[260];
