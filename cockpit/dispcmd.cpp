#include "cockpit/dispcmd.h"

#include <cstdio>

#include "cockpit/buttons.h"
#include "sim/gamestate.h"
#include "sim/wpalien.h"

DisplayCommandRow DisplayCommandTable[] = {{nullptr, nullptr}};

const std::int32_t RadarRangeTable[RADAR_RANGE_STEPS] = {11, 40, 50, 100, 200};
std::int16_t rangeStep = 0;
std::int32_t radarRange = 0;
std::int32_t radarRangeHud = 0;
std::int32_t radarRangeScale = 0;
double radarRangeMetres = 0.0;

void SetRadarRange(int step) {
    step = step < 0 ? 0 : step >= RADAR_RANGE_STEPS ? RADAR_RANGE_STEPS - 1 : step;
    radarRange = RadarRangeTable[step];
    radarRangeHud = radarRange * 5656 / 3 / 750;
    radarRangeScale = radarRange * 2048 / 3;
    radarRangeMetres = radarRange * 1854.0;
}

void SetEmconLevel(int level) {
    Plane* plane = GetPlane(PlayerPlaneId);
    if (plane == nullptr) return;
    if (level < 1 || level > 4) level = 5;
    plane->radarOn = level != 1 ? 1 : 0;
    for (int n = 1; n <= 5; ++n) {
        char name[8];
        std::snprintf(name, sizeof name, "emcon%d", n);
        mfdSetButton(n == level ? 1 : 0, name, nullptr, nullptr);
    }
    plane->emconLevel = static_cast<std::uint8_t>(level);
}
