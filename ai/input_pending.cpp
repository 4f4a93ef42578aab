/*
 * Weak default bodies for the pending routines: the waypoint steps and manoeuvre call only move
 * counters that tests read, and AdjustWaypointHeight does nothing.
 */
#include "ai/input_pending.h"

int WaypointSteps = 0;
double AiHeadingOut = 0.0, AiPitchOut = 0.0, AiSpeedOut = 0.0;
int AutopilotManoeuvres = 0;

__attribute__((weak)) void NextPlayerWaypoint() { ++WaypointSteps; }
__attribute__((weak)) void PrevPlayerWaypoint() { --WaypointSteps; }
__attribute__((weak)) void RunAutopilotManoeuvre(Plane*, int) { ++AutopilotManoeuvres; }
__attribute__((weak)) void AdjustWaypointHeight(int, double*) {}
