// PENDING: see launchcall_pending.h.
#include "ai/launchcall_pending.h"

std::uint8_t NearLaunchRangeFlag = 0;
