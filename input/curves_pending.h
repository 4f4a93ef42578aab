// PENDING: the brightness keys and BuildResponseCurves are not built. The
// three 64-entry response curves (red, green, blue: a 6-bit component to a
// 6-bit value) stay the identity, the curves of the middle bias.
#pragma once

#include <cstdint>

extern std::uint8_t ResponseCurves[3][64];
