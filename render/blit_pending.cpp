// PENDING: see blit_pending.h.
#include "render/blit_pending.h"

namespace {
// True only for points of a 256 x 192 slot picture; the 64-bit arguments let a start near the
// int32 limits plus an offset be tested without wrapping.
bool inside(std::int64_t x, std::int64_t y) {
    return x >= 0 && y >= 0 && x < SLOT_PICTURE_WIDTH && y < SLOT_PICTURE_HEIGHT;
}
}  // namespace

// Weak, so a strong definition replaces it. Cutting w and h to the picture size bounds the loop;
// each pixel is then kept only if both its source and target positions are inside, so u = 250, w =
// 10 reads just columns 250-255.
__attribute__((weak)) void BlitSpriteTransparent(const std::uint8_t* source, std::int32_t u, std::int32_t v,
                                                 std::int32_t w, std::int32_t h, std::uint8_t* target, std::int32_t x,
                                                 std::int32_t y) {
    if (source == nullptr || target == nullptr || w <= 0 || h <= 0) return;
    if (w > SLOT_PICTURE_WIDTH) w = SLOT_PICTURE_WIDTH;
    if (h > SLOT_PICTURE_HEIGHT) h = SLOT_PICTURE_HEIGHT;
    for (std::int32_t row = 0; row < h; ++row) {
        for (std::int32_t col = 0; col < w; ++col) {
            const std::int64_t su = std::int64_t{u} + col, sv = std::int64_t{v} + row;
            const std::int64_t tx = std::int64_t{x} + col, ty = std::int64_t{y} + row;
            if (!inside(su, sv) || !inside(tx, ty)) continue;
            const std::uint8_t pixel = source[sv * SLOT_PICTURE_WIDTH + su];
            if (pixel != 0) target[ty * SLOT_PICTURE_WIDTH + tx] = pixel;
        }
    }
}
