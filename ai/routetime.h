// Route timing and the escort station: the speed that brings a flight to its
// next timed waypoint on time, within its type's limits, and the station an
// escort holds ahead of its charge. The abstract flight movement and the
// cruising plane take their speed and target from here. Game thread only.
#pragma once

#include "core/vecmath.h"

struct Flight;
struct GameTime;
struct Waypoint;

// A waypoint's time is set when its hour, minute and second are all other than -1.
bool IsWaypointTimed(const Waypoint& waypoint);
// The waypoint's time as a game time (tick 0).
GameTime WaypointTime(const Waypoint& waypoint);
// The speed (m/s) that covers the horizontal distance from position to
// target by the game time `time`: the type's maximum speed once the time is
// past; a gap of a second or less counts as one; never above the maximum.
double TimedLegSpeed(const Flight* flight, const Vector3& position, const Vector3& target, const GameTime& time);
// The speed the flight flies toward its current waypoint at the down
// coordinate `down`: timed legs by role, else the cruise speed; at least 1.3
// x the stall speed there.
double RouteTimingSpeed(const Flight* flight, double down);
// The station (north, east, down; m) an escorting flight holds ahead of its
// charge and the speed (m/s) to reach it; the flight's current waypoint at
// the cruise speed while the charge is gone or on the ground. A flight with
// no flight to escort is a fatal error.
void EscortStation(const Flight* flight, Vector3& station, double& speed);
