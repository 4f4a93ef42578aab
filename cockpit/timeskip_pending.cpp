/*
 * Defines the message countdown, zero until the time skip sets it.
 */
#include "cockpit/timeskip_pending.h"

std::int32_t GameMessageCountdown = 0;
