// PENDING: see radarlock_pending.h.
#include "ai/radarlock_pending.h"

__attribute__((weak)) int IsRadarLockedBy(ObjectId, ObjectId) { return 0; }
