// PENDING: the status texts of the views that the in-flight status pass
// draws, until the views' issue builds them: the demonstration's status text
// and the padlock view's. Each only counts its calls.
#pragma once

void DrawDemoOverlay();
void ShowPadlockType();
extern int DemoOverlaysDrawn;
extern int PadlockTypesShown;
