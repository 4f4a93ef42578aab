// PENDING: RenderResolution is the 3D view's resolution choice (no reader
// yet). The shadows switch, ssSetShadowsEnabled, comes with this header
// (render/ssdraw.h); the palette's force flag with render/palette.h.
#pragma once

#include <cstdint>

#include "render/palette.h"
#include "render/ssdraw.h"

extern std::uint8_t RenderResolution;
