// PENDING: the master-mode key that the display commands reach, and the
// mouse state the MFD mouse pass reads (no mouse: position 0, 0, no button),
// until the controls carry them.
#pragma once

#include <cstdint>

// Steps the HUD master mode as the F9 key does.
void KeyCycleHudMode(std::uint8_t code);
// Pointer position on the desktop and the buttons (bit 0 left).
void GetMouseState(std::int32_t* x, std::int32_t* y, std::int32_t* buttons);
