/*
 * Defines the manual target-cycle flag, zero at start.
 */
#include "avionics/input_pending.h"

std::uint8_t ManualTargetCycle = 0;
