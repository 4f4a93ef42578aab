// The hardware effects that hwaclStart installs and hwaclStop closes, each
// with its own operations per API: lighting control, screen fades and cloud
// surfaces (the texture manager is hwacl/texmgr.h).
#pragma once

#include <cstdint>

#include "hwacl/lighting.h"

// Screen fades: fadeInit (API) installs the fade set and reads the fade
// list; fadeClose returns to uninitialised; fadeUpdate is the per-frame step.
void fadeInit(int api);
void fadeClose();
void fadeUpdate();
// Cloud surfaces: cloudInit (API), cloudClose, and a surface of the size.
void cloudInit(int api);
void cloudClose();
std::int32_t cloudMakeSurface(int width, int height);
