// PENDING: the cloud levels (reading, cover, drawing) are not built, so there
// is no cloud layer to pass through and the effect draws nothing.
#include "sim/cloudfog_pending.h"

void DrawCloudFog() {}
