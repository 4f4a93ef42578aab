// PENDING: the fog volumes, the sun flare, the polygon pipeline's hardware
// path, the hardware polygon pools and the night-vision switch are not built.
// Pooling is never on, night vision never set; InitPolyManager keeps its
// one-call rule so the start-object hook's contract holds.
#include "render/hweffects_pending.h"

#include "core/fatal.h"

std::int32_t FogCloudSurface = 0;

namespace {
bool polyManagerReady = false;
}

void fogInitialise(int) {}
void sunfInit(int) {}
void sunfClose() {}
void SelectRenderApi(int) {}
int UpdatePoolingMode() { return 0; }
void FlushPolygonPool() {}

void InitPolyManager() {
    if (polyManagerReady) FatalError("ERROR : InitPolyManager should only be called once.");
    polyManagerReady = true;
}

void StartPolyObject() {}
int IsNvgMode() { return 0; }
