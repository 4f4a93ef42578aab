// PENDING: what the cockpit's display commands ask of the world that is not
// built: the radio frequency byte of a flight (kept per flight here until the
// flight record carries it). The player's station selection, release and
// rounds left are the loadout, release and station code's, the chaff and flare
// drops the countermeasures' (included here for the commands).
#pragma once

#include <cstdint>

#include "sim/countermeasures.h"
#include "sim/loadout.h"
#include "sim/objects.h"
#include "sim/release.h"
#include "sim/stations.h"

void SetFlightRadioFrequency(std::int16_t flight, std::uint8_t frequency);
// 0 for a flight never set or out of range.
std::uint8_t GetFlightRadioFrequency(std::int16_t flight);
