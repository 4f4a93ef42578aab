// PENDING: the AWACS command mode's state that the radio reads (the command
// mode itself is not built): the flight of the player side's AWACS while the
// player commands from the AWACS map.
#pragma once

#include <cstdint>

// The player side's AWACS flight in AWACS command mode; -1 none (always -1
// until the command mode is built).
extern std::int16_t AwacsCommandFlight;
