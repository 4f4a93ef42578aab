// PENDING: the planner's and maps' parts of the front end's build and loop, until the planner issues build them: the icon and flat-shape descriptions are not read, the map filter, mission planner, game map and AWACS screens are not built (their rows of the dispatch tables stay empty).
#pragma once

#include <cstdint>

struct GuiWindow;
void ReadIconDescriptions();
void BuildMapFilter();
void BuildMissionPlanner();
void BuildGameMap();
void ReadFlatDescriptions();
void BuildAwacs();
