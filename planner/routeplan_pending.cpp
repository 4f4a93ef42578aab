/*
 * wpInitRoutePlanner only increments RoutePlannerInits.
 */
#include "planner/routeplan_pending.h"

int RoutePlannerInits = 0;

void wpInitRoutePlanner() { ++RoutePlannerInits; }
