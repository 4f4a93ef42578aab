// PENDING: the AI radio's call when a target comes near a missile's launch
// range is not built: the shoot test raises the flag and nothing reads it.
#pragma once

#include <cstdint>

// Set by the air-to-air shoot test while the target lies 1000-4000 m beyond
// the selected missile's maximum range.
extern std::uint8_t NearLaunchRangeFlag;
