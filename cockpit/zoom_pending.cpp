// PENDING: see zoom_pending.h.
#include "cockpit/zoom_pending.h"

std::int32_t ZoomTargetValues[ZOOMSPEC_VALUES] = {};
