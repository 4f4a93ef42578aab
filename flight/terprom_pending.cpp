// PENDING: see terprom_pending.h.
#include "flight/terprom_pending.h"

__attribute__((weak)) double GetTerrainClimbAngle() { return 0.0; }
