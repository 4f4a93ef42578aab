/*
 * Weak empty fallbacks; any strong definition linked in replaces them.
 */
#include "render/ssinit_pending.h"

__attribute__((weak)) void ssInitialise() {}
__attribute__((weak)) void ssClose() {}
__attribute__((weak)) std::int16_t* ssGetLocalPtr(std::int16_t, int) { return nullptr; }
