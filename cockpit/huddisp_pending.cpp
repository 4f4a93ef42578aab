// PENDING: see huddisp_pending.h.
#include "cockpit/huddisp_pending.h"

#include "cockpit/hud.h"

// Each body is empty, so a CALL record only moves the pen to its point before the call and draws
// nothing. The displays are reached through the display table's function pointers, so a body added
// here keeps its name and place in that table.
void DoLadders() {}
void DoTerprom() {}
void DoVVector() {}
void PreprocessHud() {}
void A2ATrackingDisplay() {}
void A2GTargettingDisplay() {}
void HUDILSDisplay() {}
void HUDRefuelDisplay() {}
void HUDNavigationDisplay() {}
void HUDFuelDisplay() {}
void Q71hudDoHeadingBar() {}
void DrawShootCircle() {}
void DrawHUDShootList() {}

// The names CALL accepts, in this order (the record stores index + 1).
HudDisplayFunction HudDisplayTable[HUD_DISPLAYS + 1] = {
    {"DoLadders", DoLadders},
    {"DoTerprom", DoTerprom},
    {"DoVVector", DoVVector},
    {"PreprocessHud", PreprocessHud},
    {"A2ATrackingDisplay", A2ATrackingDisplay},
    {"A2GTargettingDisplay", A2GTargettingDisplay},
    {"HUDILSDisplay", HUDILSDisplay},
    {"HUDRefuelDisplay", HUDRefuelDisplay},
    {"HUDNavigationDisplay", HUDNavigationDisplay},
    {"HUDFuelDisplay", HUDFuelDisplay},
    {"Q71hudDoHeadingBar", Q71hudDoHeadingBar},
    {"DrawShootCircle", DrawShootCircle},
    {"DrawHUDShootList", DrawHUDShootList},
    {nullptr, nullptr},
};
