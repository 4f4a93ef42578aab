#include "sim/cg_targ_pending.h"

Static* StaticElements = nullptr;
std::int32_t StaticCount = 0;
