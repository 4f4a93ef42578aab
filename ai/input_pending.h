// PENDING: the player's waypoint steps and the AI manoeuvre routines the
// autopilot borrows, until the AI issues build them; the manoeuvre step
// leaves the AI outputs that tests set. The comms menu is ai/commsmenu.h.
#pragma once

#include <cstdint>

struct Plane;

void NextPlayerWaypoint();
void PrevPlayerWaypoint();
extern int WaypointSteps;
// Runs the routine of AI mode `mode` on the plane; its outputs go to
// AiHeadingOut (rad), AiPitchOut (rad) and AiSpeedOut (m/s).
void RunAutopilotManoeuvre(Plane* plane, int mode);
extern double AiHeadingOut, AiPitchOut, AiSpeedOut;
extern int AutopilotManoeuvres;
// The height rule of a waypoint target: adjusts the target position.
void AdjustWaypointHeight(int waypoint, double position[3]);
