#include "render/shapetab.h"

#include <cstring>

#include "core/memory.h"

std::int32_t ShapeSize(std::uint16_t shape) {
    if (shape == 0) return 0;
    const void* address = emmGetAdr(shape);
    if (!address) return 0;
    // A prepared shape keeps its header words in native order.
    std::int16_t nearLimit = 0;
    std::memcpy(&nearLimit, address, sizeof nearLimit);
    return nearLimit < 0 ? -static_cast<std::int32_t>(nearLimit) : nearLimit;
}
