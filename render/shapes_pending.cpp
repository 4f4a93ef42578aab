#include "render/shapes_pending.h"

namespace {
std::int16_t lastInstance = 0;
}  // namespace

__attribute__((weak)) std::int16_t ssLoad(const char*) {
    if (lastInstance == INT16_MAX) lastInstance = 0;
    return ++lastInstance;
}
__attribute__((weak)) void ssUnload(std::int16_t) {}
__attribute__((weak)) void ssReset(std::int16_t) {}
__attribute__((weak)) void ssRunSequence(std::int16_t, int) {}
__attribute__((weak)) void ssSetLocalGlobal(std::int16_t, std::int32_t, int) {}
