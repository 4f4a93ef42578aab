// PENDING: the shape draw entries (plain, scaled, rotated, shadow and the
// highlighted kinds) and the draw list's own routines of kinds 6 and 21 are
// not built: every entry is null and the draw list skips such items.
#include "render/drawkinds_pending.h"

DrawKindFn DrawListKindRoutines[DRAW_KIND_COUNT] = {};
