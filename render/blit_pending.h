// PENDING: the engine's transparent sprite blit is not built; this least
// form copies a rectangle between two 256 x 192 texture-slot pictures,
// skipping colour 0 and every pixel outside either picture.
#pragma once

#include <cstdint>

constexpr std::int32_t SLOT_PICTURE_WIDTH = 256;
constexpr std::int32_t SLOT_PICTURE_HEIGHT = 192;
void BlitSpriteTransparent(const std::uint8_t* source, std::int32_t u, std::int32_t v, std::int32_t w,
                           std::int32_t h, std::uint8_t* target, std::int32_t x, std::int32_t y);
