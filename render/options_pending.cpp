#include "render/options_pending.h"

int ShapeShadowsEnabled = 0;
std::uint8_t TimeOfDayPaletteForce = 0;

void ssSetShadowsEnabled(int flag) { ShapeShadowsEnabled = flag; }
std::uint8_t RenderResolution = 1;
