// PENDING: the renderer's in-flight debug page (debug page 4) is not built:
// it draws nothing.
#pragma once

void DrawRendererDebugPage();
