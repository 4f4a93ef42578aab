// PENDING: LoadWaypointSubroutes, the waypoint subroute file reader that the
// level loader calls; it does nothing until the airfield operations build it.
#pragma once

// Reads the waypoint subroutes ("wptasks.txt").
void LoadWaypointSubroutes(const char* path);
