// PENDING: the main loop's slow-tick flag (the animation tick of the
// supershapes): 1 in a frame after more than 2 game ticks have gathered since
// it was last raised. Missing: UpdateSlowTickFlag of the main loop, so the
// flag stays as set (0 at start; tests set it).
#pragma once

#include <cstdint>

extern std::uint8_t SlowTickFlag;
