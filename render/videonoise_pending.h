// PENDING: the video degradation of camera pictures (rows that jitter and
// flicker, disturbed runs and pixels, rolling bars) is not built: both
// calls leave the drawing target as it is and only count the calls.
#pragma once

#include <cstdint>

void ApplyVideoInterference(std::uint8_t spread, std::uint8_t strength);
void ApplyVideoStreaks(int runs, int speckles, int bars);
// Calls of each since the start (tests).
extern int VideoInterferenceCalls;
extern int VideoStreakCalls;
