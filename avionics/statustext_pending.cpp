#include "avionics/statustext_pending.h"

int DemoOverlaysDrawn = 0;
int PadlockTypesShown = 0;

__attribute__((weak)) void DrawDemoOverlay() { ++DemoOverlaysDrawn; }
__attribute__((weak)) void ShowPadlockType() { ++PadlockTypesShown; }
