// PENDING: the fog volumes and the sun flare are not built.
#include "render/hweffects_pending.h"

std::int32_t FogCloudSurface = 0;

void fogInitialise(int) {}
void sunfInit(int) {}
void sunfClose() {}
std::int32_t SunFlareCamera[3] = {};
std::int32_t SunFlareOffset[3] = {};
void sunfDraw(const std::int32_t camera[3], const std::int32_t offset[3]) {
    for (int i = 0; i < 3; ++i) {
        SunFlareCamera[i] = camera[i];
        SunFlareOffset[i] = offset[i];
    }
}
