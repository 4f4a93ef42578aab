/*
 * A weak, empty LoadWaypointSubroutes; any strong definition overrides it.
 */
#include "ai/levelai_pending.h"

__attribute__((weak)) void LoadWaypointSubroutes(const char*) {}
