// PENDING: see tasknames_pending.h.
#include "ai/tasknames_pending.h"

__attribute__((weak)) const char* GetTaskName(std::uint8_t) { return ""; }
