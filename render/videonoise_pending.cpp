/*
 * Both effects only count their calls and leave the drawing target as it is.
 */
#include "render/videonoise_pending.h"

int VideoInterferenceCalls = 0;
int VideoStreakCalls = 0;

__attribute__((weak)) void ApplyVideoInterference(std::uint8_t, std::uint8_t) { ++VideoInterferenceCalls; }
__attribute__((weak)) void ApplyVideoStreaks(int, int, int) { ++VideoStreakCalls; }
