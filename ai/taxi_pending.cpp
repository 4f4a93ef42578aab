// PENDING: see taxi_pending.h.
#include "ai/taxi_pending.h"

__attribute__((weak)) double GetPlayerTaxiBearing() { return 0.0; }
