// PENDING: the cheat key sequence and its commands are not built; only the
// cheat-mode flag that other subsystems read is here (0 until they come).
#pragma once

#include <cstdint>

// 1 while the cheat mode is on; toggled by the cheat key sequence and kept for
// the whole run.
extern std::int16_t CheatMode;
