/*
 * Map filter text lines are ignored: ReadMapFilterText does nothing with the parser.
 */
#include "planner/mapfilt_pending.h"

void ReadMapFilterText(Parser*) {}
