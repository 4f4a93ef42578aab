#include "avionics/statustext_pending.h"

int DemoOverlaysDrawn = 0;

__attribute__((weak)) void DrawDemoOverlay() { ++DemoOverlaysDrawn; }
