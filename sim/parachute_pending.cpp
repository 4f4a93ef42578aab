// PENDING: see parachute_pending.h.
#include "sim/parachute_pending.h"

__attribute__((weak)) int PlayerHasParachute() { return 0; }
