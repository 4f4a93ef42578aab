// PENDING: see fulltarget_pending.h.
#include "avionics/fulltarget_pending.h"

__attribute__((weak)) void DisplayFullTarget() {}
