#include "sim/level_pending.h"

#include "planner/awacs.h"



__attribute__((weak)) void ResetDebugPage() {}
__attribute__((weak)) void DrawOverlays() { DrawAwacsOverlayTexts(); }
__attribute__((weak)) void InitSmoke() {}
__attribute__((weak)) void FreeSmoke() {}
__attribute__((weak)) void UpdateSmoke() {}
__attribute__((weak)) void UpdateObjectSmoke(ObjectId) {}
__attribute__((weak)) void InitParticles() {}
__attribute__((weak)) void DrawParticles() {}
__attribute__((weak)) void InitParachutes() {}
__attribute__((weak)) void UpdateParachutes() {}
__attribute__((weak)) void DrawParachutes() {}
