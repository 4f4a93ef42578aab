// PENDING: the time skip is not built: the stand-in refuses every skip.
// The campaign's fast-forward asks for one step at a time.
#pragma once

#include <cstdint>

// Jumps the world forward by the seconds; 1 when the skip ran, 0 when refused
// or when there is nothing to skip for.
std::uint8_t SkipTime(int seconds);
