// PENDING: the tile-object test waits for the collision areas.
#include "sim/segment_pending.h"

__attribute__((weak)) int SegmentHitsTileObjects(int, std::int32_t, std::int32_t, std::int32_t) { return 0; }
