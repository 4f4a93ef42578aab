/*
 * Each call only bumps its counter; being weak, these yield to any strong definition at link time.
 */
#include "planner/input_pending.h"

int GameMapOpenings = 0;
int MissionPlannerOpenings = 0;

__attribute__((weak)) void OpenGameMap() { ++GameMapOpenings; }
__attribute__((weak)) void RevealMissSel(int) { ++MissionPlannerOpenings; }
