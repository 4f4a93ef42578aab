// PENDING: see cockpitcmd_pending.h.
#include "sim/cockpitcmd_pending.h"

#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/wpalien.h"

namespace {
// One frequency byte per flight, zero at start, so a flight never set reads back 0.
std::uint8_t radioFrequencies[WORLD_FLIGHTS] = {};
}

void SetFlightRadioFrequency(std::int16_t flight, std::uint8_t frequency) {
    // Flight numbers below 0 or from WORLD_FLIGHTS up are ignored rather than written.
    if (flight >= 0 && flight < WORLD_FLIGHTS) radioFrequencies[flight] = frequency;
}

std::uint8_t GetFlightRadioFrequency(std::int16_t flight) {
    return flight >= 0 && flight < WORLD_FLIGHTS ? radioFrequencies[flight] : 0;
}
