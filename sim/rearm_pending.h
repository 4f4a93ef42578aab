// PENDING: stand-in for rearming the player's flight after a landing
// (RearmPlayerFlight) until arming is built: it only counts the rearms.
#pragma once

#include <cstdint>

// Rearms done since start (the stand-in's only effect).
extern std::int32_t PlayerFlightRearms;
void RearmPlayerFlight();
