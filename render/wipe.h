// The end-of-flight screen wipe (a band shrinking to a line, the line to a
// dot, the dot fading), the viewer distance of a world point and the empty
// step hook of the wipe and the palette fades.
#pragma once

#include <cstdint>

#include "core/fixmath.h"

// Mode 0 draws in colour 1 (white, then greys through the palette); any
// other mode draws in `colour` and lowers it by one at each dot step.
void ScreenWipeOut(int mode, int colour);
// Approximate distance in world units from the camera eye to the point; the
// differences are taken in units of 256 (so they cannot overflow) and the
// result is a multiple of 256.
std::int32_t ViewerDistance(const IntVector& point);
// Called once per step by the wipe and the palette fades; does nothing.
void FadeStepHook();
