// PENDING: see zoom_pending.h.
#include "cockpit/zoom_pending.h"

std::int32_t ZoomTargetValues[ZOOMSPEC_VALUES] = {};
MFD* calibrationTarget = nullptr;
int ZoomedScreenIndex = 0;

#include <cstdio>

#include "cockpit/hudvars.h"

// Weak definitions, so a strong definition elsewhere in the program replaces each one at link
// time.
__attribute__((weak)) void ResetHudToAirToAir() {
    hudmode = 3;
    std::snprintf(MODENAME, sizeof MODENAME, "%s", " AA HUD");
}

__attribute__((weak)) void UpdateHudViewPanel(int) {}

// Reports phase 0 whatever index and operation are given.
__attribute__((weak)) std::uint8_t DoCockpitZoom(std::uint8_t, int) { return 0; }
