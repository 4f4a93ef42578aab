// PENDING: the route planner's start-up defaults are not built;
// wpInitRoutePlanner only counts its calls (read by tests).
#pragma once

void wpInitRoutePlanner();
extern int RoutePlannerInits;
