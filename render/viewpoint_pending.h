// PENDING: the 3D engine's view origin and point transform are not built: the
// origin is only stored, and a point's view distance is the length of its
// offset from the origin (no rotation into the view).
#pragma once

#include <cstdint>

#include "core/fixmath.h"

// The view origin in 8-foot units.
void SetViewOrigin(IntVector origin);
IntVector GetViewOrigin();
// The point (8-foot units) relative to the view origin in out; returns its
// distance from the origin (8-foot units, saturated to the 32-bit range).
std::int32_t TransformPointToView(IntVector point, IntVector& out);
