// PENDING: stand-in for the route timing speed of the flight AI: timed legs
// and the stall floor are not built; every flight flies its type's cruise
// speed at the given height.
#pragma once

#include <cstdint>

struct Flight;

// m/s for the flight at its current waypoint; down is the down coordinate (m).
double RouteTimingSpeed(const Flight* flight, double down);
