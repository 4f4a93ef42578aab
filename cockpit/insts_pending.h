// PENDING: the view overlay routines of the HUD elements (the speed and
// altitude bar under a demonstration view and the two full-screen HUDs) are
// not built; views name them and they draw nothing yet.
#pragma once

void DrawSpeedAltText();
void FullViewHUD();
void InternalFullHUD();
