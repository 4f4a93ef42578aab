/*
 * Weak, empty draw functions; any strong definition linked in overrides them.
 */
#include "render/ss_pending.h"

__attribute__((weak)) void ssDraw(std::int16_t, std::int32_t, std::int32_t, std::int32_t) {}
__attribute__((weak)) void ssDrawKind60(std::int16_t, std::int32_t, std::int32_t, std::int32_t) {}
