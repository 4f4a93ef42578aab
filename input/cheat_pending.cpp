/*
 * Defines the cheat-mode flag that other subsystems read; it starts at 0.
 */
#include "input/cheat_pending.h"

std::int16_t CheatMode = 0;
