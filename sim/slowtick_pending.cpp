/*
 * Defines SlowTickFlag, a one-byte flag that starts at 0.
 */
#include "sim/slowtick_pending.h"

std::uint8_t SlowTickFlag = 0;
