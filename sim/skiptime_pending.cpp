#include "sim/skiptime_pending.h"

__attribute__((weak)) std::uint8_t SkipTime(int) { return 0; }
