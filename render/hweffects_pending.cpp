// PENDING: the fog volumes, the sun flare and the night-vision switch are
// not built; night vision is never set.
#include "render/hweffects_pending.h"

std::int32_t FogCloudSurface = 0;

void fogInitialise(int) {}
void sunfInit(int) {}
void sunfClose() {}
int IsNvgMode() { return 0; }
