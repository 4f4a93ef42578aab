/*
 * Counts each call of the flight-model reset and of the canopy update in its own counter.
 */
#include "flight/timeskip_pending.h"

int PlayerFlightModelResets = 0;
int CanopyUpdates = 0;

__attribute__((weak)) void ResetPlayerFlightModel() { ++PlayerFlightModelResets; }
__attribute__((weak)) void UpdateCanopy() { ++CanopyUpdates; }
