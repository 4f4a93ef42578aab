// PENDING: the flight AI's threat test of a flight, until the AI issue builds
// IsFlightUnderThreat with its waypoint, chaser and engagement tests. The
// least form: the player's flight is threatened while it dogfights or attacks
// vehicles, or while one of its planes dogfights; then the time skip's
// under-threat flag (SkipUnderThreat) is set.
#pragma once

#include <cstdint>

void CheckFlightThreat(std::int16_t flightId);
