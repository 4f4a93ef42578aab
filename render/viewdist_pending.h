// PENDING: the engine's distance from the viewpoint is not built with its
// Part; this stand-in measures from the camera eye the cockpit pass keeps.
#pragma once

#include <cstdint>

#include "core/fixmath.h"

// Approximate distance (ApproxDistance3D) in world units from the camera eye
// to the world-unit point; the differences are taken in 8-foot units, so the
// result is a multiple of 256.
std::int32_t ViewerDistance(const IntVector& point);
