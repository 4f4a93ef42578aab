// PENDING: the drawing of a supershape instance, which the ground units
// call: nothing is drawn until supershape drawing is built. The other
// supershape services they call are render/ss.h's.
#pragma once

#include <cstdint>

#include "render/ss.h"

// Draws the instance at a world position (world units; the engine takes its
// own 16.16 units of 8 feet from it).
void ssDraw(std::int16_t handle, std::int32_t x, std::int32_t y, std::int32_t z);
