// Flight queries over the network player roster.
#pragma once

#include <cstdint>

// 1 when a network player in the game (status 4) flies a plane of the
// flight; 0 for -1, a flight no such player's plane belongs to, or players
// still loading.
int IsNetPlayerInFlight(std::int16_t flight);
