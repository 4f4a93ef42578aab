#include "sim/level_pending.h"

#include "planner/awacs.h"



__attribute__((weak)) void ResetDebugPage() {}
__attribute__((weak)) void DrawOverlays() { DrawAwacsOverlayTexts(); }
