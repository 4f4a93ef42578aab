// PENDING: the least of the waypoint upkeep that the flight route step uses,
// until the flight waypoint services are built: the arrival test by distance
// (and a take-off waypoint by its time), the step on to the next waypoint with
// the patrol loop and the homing mark, and the advance with its strike-time
// flag and the subroute restart. Missing: the landing request on arrival, the
// tanker rendezvous, the intercept hand-over, the player's autopilot and time
// skip hand-offs.
#pragma once

#include <cstdint>

struct Flight;
struct Waypoint;

// The waypoint's time is set and the game clock has reached it.
bool IsWaypointTimeReached(const Waypoint& waypoint);
// The arrival test; lookAhead is the time (s) until the flight is next updated.
void CheckWaypointReached(std::int16_t flightId, double lookAhead);
// The actions on reaching the current waypoint, then the step to the next.
void ReachWaypoint(std::int16_t flightId);
void AdvanceWaypoint(std::int16_t flightId);
