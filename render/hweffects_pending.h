// The 3D engine's parts of a hardware start and a hardware frame: the fog
// volumes' set-up, the sun flare and the night-vision mode; the polygon
// pipeline's API choice and object brackets (polypipe.h) and the hardware
// polygon pool (polypool.h) come with this header.
#pragma once

#include <cstdint>

#include "render/polypipe.h"
#include "render/polypool.h"
#include "render/heavenly.h"  // IsNvgMode

// Fog volumes: set up once for the API; the cloud surface the fog draws through.
void fogInitialise(int api);
extern std::int32_t FogCloudSurface;
// Sun flare: its effect set for the API; closed when the hardware stops.
void sunfInit(int api);
void sunfClose();
// The sun flare's frame: the camera's view position and the body's offset,
// each shifted left 16. PENDING: sunfDraw keeps the last pair only.
void sunfDraw(const std::int32_t camera[3], const std::int32_t offset[3]);
extern std::int32_t SunFlareCamera[3];
extern std::int32_t SunFlareOffset[3];
