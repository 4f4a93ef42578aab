// The palette brightness curves that the brightness keys build: three
// 64-entry tables (red, green, blue) from a 6-bit palette component to a
// 6-bit value, applied by SetPalette. The identity (a bias of 0.5) at start.
#pragma once

#include <cstdint>

extern std::uint8_t ResponseCurves[3][64];
