/*
 * Defines the AWACS command flight; it starts at -1, no flight.
 */
#include "planner/awacs_pending.h"

std::int16_t AwacsCommandFlight = -1;
