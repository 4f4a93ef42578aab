// PENDING: the HUD elements and the cockpit zoom are not built. Here are the
// zoom's loaded target values (the ZOOMSPEC that mfdSelectZoomSpec loaded
// last; the glide uses the first four: eye x, eye y, eye z, look pitch),
// which the instrument manager writes.
#pragma once

#include <cstdint>

#include "cockpit/instman.h"

extern std::int32_t ZoomTargetValues[ZOOMSPEC_VALUES];
