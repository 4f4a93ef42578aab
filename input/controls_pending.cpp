// PENDING: see controls_pending.h.
#include "input/controls_pending.h"

#include "cockpit/hudvars.h"

PlayerControlStateRecord PlayerControlState = {};
std::uint8_t TimeWarpRequest = 0;

// A weak default; any strong SelectAAMode linked in takes precedence.
__attribute__((weak)) void SelectAAMode() { hudmode = 3; }
