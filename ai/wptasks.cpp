#include "ai/wptasks.h"

const WaypointSubrouteSet* SubrouteTaskTable[SUBROUTE_TASKS] = {};
