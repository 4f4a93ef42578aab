// PENDING: the in-flight map and the planner's mission selection that keys
// open, until the planner issues build them: each only counts its calls.
#pragma once

void OpenGameMap();
void RevealMissSel(int airbase);
extern int GameMapOpenings;
extern int MissionPlannerOpenings;
