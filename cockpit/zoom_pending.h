// PENDING: the HUD elements and the cockpit zoom are not built. Here are the
// zoom's loaded target values (the ZOOMSPEC that mfdSelectZoomSpec loaded
// last; the glide uses the first four: eye x, eye y, eye z, look pitch),
// which the instrument manager writes.
#pragma once

#include <cstdint>

#include "cockpit/instman.h"

extern std::int32_t ZoomTargetValues[ZOOMSPEC_VALUES];

// PENDING: the HUD elements' per-frame steps and resets, and the cockpit
// zoom's state machine. ResetHudToAirToAir sets hudmode 3 and MODENAME
// " AA HUD" only; the others do nothing and the zoom reports phase 0.
void ResetHudToAirToAir();
void UpdateHudViewPanel(int setting);
std::uint8_t DoCockpitZoom(std::uint8_t index, int operation);
// PENDING: the cockpit zoom sets these each frame: the MFD fully zoomed in
// on the screen (null when none), the calibration layout's target, and the
// SCREEN index zoomed MFDs are drawn on.
struct MFD;
extern MFD* calibrationTarget;
extern int ZoomedScreenIndex;
