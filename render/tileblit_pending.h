// PENDING: the 2D set's tile blits (BlitTile16, BlitTile16Half,
// BlitTile16Quarter) come with the 8-bit 2D primitives; until then these
// least forms copy into the current Logbase as those will: unclipped, the
// caller keeps the block inside the target.
#pragma once

#include <cstdint>

// The 16 x 16 tile (rows 256 bytes apart) to (dx, dy).
void BlitTile16(const std::uint8_t* tile, std::int32_t dx, std::int32_t dy);
// An 8 x 8 block: pixel (dx + j, dy + i) = tile pixel (2j, 2i).
void BlitTile16Half(const std::uint8_t* tile, std::int32_t dx, std::int32_t dy);
// A 4 x 4 block: pixel (dx + j, dy + i) = tile pixel (4j, 4i).
void BlitTile16Quarter(const std::uint8_t* tile, std::int32_t dx, std::int32_t dy);
