#include "render/ss_pending.h"

__attribute__((weak)) std::int16_t ssGetBlockId(const char*) { return 0; }
__attribute__((weak)) std::uint8_t* ssFindBlock(std::int16_t, int, std::size_t* size) {
    if (size) *size = 0;
    return nullptr;
}
__attribute__((weak)) void ssSetAngles(std::int16_t, std::int16_t, std::int16_t, std::int16_t) {}
__attribute__((weak)) void ssDraw(std::int16_t, std::int32_t, std::int32_t, std::int32_t) {}
