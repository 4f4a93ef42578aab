/*
 * Defines SkipUnderThreat, a one-byte flag that starts at 0.
 */
#include "sim/skiptime_pending.h"

std::uint8_t SkipUnderThreat = 0;

