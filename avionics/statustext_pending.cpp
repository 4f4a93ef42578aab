/*
 * Counts each overlay call; filter texts draw only while Director.Parent is set.
 */
#include "avionics/statustext_pending.h"

#include "avionics/director.h"

int DemoOverlaysDrawn = 0;

__attribute__((weak)) void DrawDemoOverlay() {
    ++DemoOverlaysDrawn;
    if (Director.Parent != nullptr) DrawFilterTexts();
}
