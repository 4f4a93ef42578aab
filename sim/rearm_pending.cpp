/*
 * Counts each call to RearmPlayerFlight in PlayerFlightRearms and does nothing else.
 */
#include "sim/rearm_pending.h"

std::int32_t PlayerFlightRearms = 0;

void RearmPlayerFlight() { ++PlayerFlightRearms; }
