// PENDING: the terrain's segment queries (line of sight, terrain and tile
// object hits, the hit point and the short copy) are not built; only the
// current segment record they read exists.
#include "sim/segment_pending.h"

SegmentRecord CurrentSegment = {};

__attribute__((weak)) int SegmentHitsTileObjects(int, std::int32_t, std::int32_t, std::int32_t) { return 0; }
