// PENDING: stand-in for the drawing of a supershape instance that the ground
// units call; nothing is drawn until supershape drawing is built.
#pragma once

#include <cstdint>

// Draws the instance at a world position (world units; the engine takes its
// own 16.16 units of 8 feet from it).
void ssDraw(std::int16_t handle, std::int32_t x, std::int32_t y, std::int32_t z);
// PENDING: draws an instance as a terrain tile (drawing class 60) at a 16.16
// position of 8-foot units; nothing is drawn until supershape drawing is built.
void ssDrawKind60(std::int16_t handle, std::int32_t x, std::int32_t y, std::int32_t z);
