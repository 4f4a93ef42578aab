// PENDING: the palette's force flag is not built: TimeOfDayPaletteForce is
// the flag that makes SetTimeOfDayPalette rebuild. RenderResolution is the
// 3D view's resolution choice (no reader yet). The shadows switch,
// ssSetShadowsEnabled, comes with this header (render/ssdraw.h).
#pragma once

#include <cstdint>

#include "render/ssdraw.h"

extern std::uint8_t TimeOfDayPaletteForce;
extern std::uint8_t RenderResolution;
