// PENDING: the shape draw entries (scaled, rotated, shadow and the
// highlighted kinds) and the draw list's own routine of kind 21 are not
// built: their entries are null and the draw list skips such items. The
// shape interpreter's set-up installs kind 0 (the least plain entry) and
// kind 6 (flat shapes).
#include "render/drawkinds_pending.h"

DrawKindFn DrawListKindRoutines[DRAW_KIND_COUNT] = {};
