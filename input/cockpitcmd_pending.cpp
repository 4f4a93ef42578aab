// PENDING: see cockpitcmd_pending.h.
#include "input/cockpitcmd_pending.h"

#include "cockpit/hudvars.h"

// Least: ILS, air-to-air, air-to-ground, navigation, refuelling in turn.
__attribute__((weak)) void KeyCycleHudMode(std::uint8_t) { hudmode = hudmode >= 6 || hudmode < 2 ? 2 : hudmode + 1; }
__attribute__((weak)) void GetMouseState(std::int32_t* x, std::int32_t* y, std::int32_t* buttons) {
    *x = 0;
    *y = 0;
    *buttons = 0;
}
