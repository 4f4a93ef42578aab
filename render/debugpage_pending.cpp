#include "render/debugpage_pending.h"

__attribute__((weak)) void DrawRendererDebugPage() {}
