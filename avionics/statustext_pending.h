// PENDING: the smart-view director's overlay (DrawDemoOverlay) that the
// in-flight status pass draws is not built; it only counts its calls.
#pragma once

void DrawDemoOverlay();
extern int DemoOverlaysDrawn;
