/*
 * Leaves abstract flights untouched: the flight passed in is ignored.
 */
#include "ai/strike_pending.h"

void ProcessAbstractEngagements(Flight*) {}
