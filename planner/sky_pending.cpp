/*
 * Each call is counted and its time of day kept; no file is read.
 */
#include "planner/sky_pending.h"

int SkyBackdropLoads = 0;
int SkyBackdropTime = -1;

void LoadSkyBackdrop(int timeOfDay) {
    ++SkyBackdropLoads;
    SkyBackdropTime = timeOfDay;
}
