/*
 * Draws nothing; a weak definition that any strong DrawRunwayDebug replaces.
 */
#include "avionics/runwaydebug_pending.h"

__attribute__((weak)) void DrawRunwayDebug() {}
