// PENDING: see cockpitcmd_pending.h.
#include "input/cockpitcmd_pending.h"

__attribute__((weak)) std::uint8_t PlayerControlFlags2 = 0;
