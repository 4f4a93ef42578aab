// PENDING: stand-in for the game clock's daylight flag, which the time-of-day
// step of the main loop keeps. Until it comes, day is game hours 6 to 21 of
// GameClock, read at each call.
#pragma once

#include <cstdint>

// 1 by day, 0 at night.
std::uint8_t IsDaylight();
