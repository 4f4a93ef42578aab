/*
 * Gives ssSetLocalGlobal a weak empty body, which any strong definition linked in replaces.
 */
#include "render/shapes_pending.h"

__attribute__((weak)) void ssSetLocalGlobal(std::int16_t, std::int32_t, int) {}
