/*
 * Copies a 16 x 16 tile, or every second or fourth pixel of it, into the current Logbase through
 * its row table, unclipped; a null tile or buffer draws nothing.
 */
#include "render/tileblit_pending.h"

#include "render/logbase.h"

namespace {

void blitScaled(const std::uint8_t* tile, std::int32_t dx, std::int32_t dy, int size, int step) {
    if (!tile || !Logbase.buffer) return;
    for (int i = 0; i < size; ++i) {
        std::uint8_t* row = Logbase.buffer + Logbase.rowTable[dy + i] + dx;
        // Half form: destination row 3 reads tile row 6, columns 0, 2, ..., 14.
        const std::uint8_t* source = tile + static_cast<std::ptrdiff_t>(i * step) * 256;
        for (int j = 0; j < size; ++j) row[j] = source[j * step];
    }
}

}  // namespace

__attribute__((weak)) void BlitTile16(const std::uint8_t* tile, std::int32_t dx, std::int32_t dy) {
    blitScaled(tile, dx, dy, 16, 1);
}
__attribute__((weak)) void BlitTile16Half(const std::uint8_t* tile, std::int32_t dx, std::int32_t dy) {
    blitScaled(tile, dx, dy, 8, 2);
}
__attribute__((weak)) void BlitTile16Quarter(const std::uint8_t* tile, std::int32_t dx, std::int32_t dy) {
    blitScaled(tile, dx, dy, 4, 4);
}
