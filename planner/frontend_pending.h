// PENDING: the planner's and maps' parts of the front end's build that are
// not built yet: the map filter and the in-flight game map are not built
// (their rows of the dispatch tables stay empty); of the mission planner only
// the map window and the weapon screens' windows 28 and 30 are made.
#pragma once

void BuildMapFilter();
void BuildMissionPlanner();
void BuildGameMap();
