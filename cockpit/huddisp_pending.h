// PENDING: the named HUD displays (the pitch ladders, the terrain and
// velocity-vector elements, the HUD preprocessing and the mode displays) are
// not built. CALL reaches them through HudDisplayTable (hud.h); each is a
// no-op here, so the variables PreprocessHud would set keep their values.
#pragma once

void DoLadders();
void DoTerprom();
void DoVVector();
void PreprocessHud();
void A2ATrackingDisplay();
void A2GTargettingDisplay();
void HUDILSDisplay();
void HUDRefuelDisplay();
void HUDNavigationDisplay();
void HUDFuelDisplay();
void Q71hudDoHeadingBar();
void DrawShootCircle();
void DrawHUDShootList();
