// PENDING: the planner's sky backdrop of the custom combat preview, until the
// planner's drawing issue builds it: the time of day asked for is kept and
// the calls counted (read by tests); no picture is loaded.
#pragma once

extern int SkyBackdropLoads;
extern int SkyBackdropTime;
// Loads the backdrop picture for the time of day (0 noon, 1 dusk, 2 night).
void LoadSkyBackdrop(int timeOfDay);
