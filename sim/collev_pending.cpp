/*
 * Counts calls of ClearCollevData in CollevClearCount; clearing does nothing else.
 */
#include "sim/collev_pending.h"

int CollevClearCount = 0;

void ClearCollevData() { ++CollevClearCount; }
