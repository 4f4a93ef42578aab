/*
 * Reads and writes a loaded shape's info word, kept in native byte order at byte 0x10 of its
 * memory block.
 */
#include "render/ss_shape_pending.h"

#include <cstring>

#include "core/memory.h"

namespace {
// A prepared shape keeps its header words in native order.
constexpr std::size_t INFO_WORD_OFFSET = 0x10;
}  // namespace

std::int16_t ShapeInfoGet(std::uint16_t shape) {
    // Shape 0, or a shape whose address lookup yields null, reads as 0, and writes to it are
    // dropped.
    if (shape == 0) return 0;
    const auto* address = static_cast<const std::uint8_t*>(emmGetAdr(shape));
    if (!address) return 0;
    std::int16_t word = 0;
    std::memcpy(&word, address + INFO_WORD_OFFSET, sizeof word);
    return word;
}

void ShapeInfoSet(std::uint16_t shape, std::int16_t value) {
    if (shape == 0) return;
    auto* address = static_cast<std::uint8_t*>(emmGetAdr(shape));
    if (!address) return;
    std::memcpy(address + INFO_WORD_OFFSET, &value, sizeof value);
}
