// PENDING: stand-ins for the supershape services the ground units call, with
// the signatures of the supershape module (render/ss.h): a template's named
// data blocks (none found until templates are loaded), the instance's angles
// (not kept) and its drawing (nothing drawn until supershape drawing is built).
#pragma once

#include <cstddef>
#include <cstdint>

// The id of a data block label; 0 when absent.
std::int16_t ssGetBlockId(const char* label);
// The block with that id in the instance's template, or null; *size (when
// given) receives its bytes.
std::uint8_t* ssFindBlock(std::int16_t handle, int id, std::size_t* size);
void ssSetAngles(std::int16_t handle, std::int16_t pitch, std::int16_t heading, std::int16_t roll);
// Draws the instance at a world position (world units; the engine takes its
// own 16.16 units of 8 feet from it).
void ssDraw(std::int16_t handle, std::int32_t x, std::int32_t y, std::int32_t z);
