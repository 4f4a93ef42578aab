// PENDING: the shape system's shadows switch and the palette's force flag are
// not built. ssSetShadowsEnabled keeps its flag (read by tests);
// TimeOfDayPaletteForce is the flag that makes SetTimeOfDayPalette rebuild. RenderResolution is the 3D view's resolution choice (no reader yet).
#pragma once

#include <cstdint>

// Enables the ground shadows of parts.
void ssSetShadowsEnabled(int flag);
extern int ShapeShadowsEnabled;
extern std::uint8_t TimeOfDayPaletteForce;
extern std::uint8_t RenderResolution;
