/*
 * Weak IsDaylight: 1 for GameClock hours 6 through 21 inclusive, else 0.
 */
#include "sim/daylight_pending.h"

#include "sim/gamestate.h"

__attribute__((weak)) std::uint8_t IsDaylight() { return GameClock.hour >= 6 && GameClock.hour <= 21 ? 1 : 0; }
