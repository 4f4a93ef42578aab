// The hardware line handler's distance-fog switch: lines drawn while it is
// set may be fogged by distance; the MFD and HUD primitives clear it around
// their lines so cockpit symbols keep their colours. Game thread.
#pragma once

#include <cstdint>

// 1 (the state at load) lets the hardware line handler fog lines; 0 stops it.
extern std::uint8_t hwaclLineFog;

void hwaclDisableLineFog();
void hwaclEnableLineFog();
