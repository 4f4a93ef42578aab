#include "planner/frontend_pending.h"

void ReadIconDescriptions() {}
void BuildMapFilter() {}
void BuildMissionPlanner() {}
void BuildGameMap() {}
void ReadFlatDescriptions() {}
void BuildAwacs() {}
