#include "render/engine_pending.h"

__attribute__((weak)) void fogShapeInitialise() {}

__attribute__((weak)) void BuildDitherSeeds() {}

__attribute__((weak)) int IsSphereOutside(std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t radius) {
    constexpr std::int64_t limit = std::int64_t{1} << 30;
    auto beyond = [&](std::int32_t v) { return v > limit || v < -limit; };
    if (beyond(x) || beyond(y) || beyond(z)) return 1;
    return static_cast<std::int64_t>(z) + radius < 0 ? 1 : 0;
}
