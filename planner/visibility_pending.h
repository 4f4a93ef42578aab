// PENDING: the detection grid's knowledge of a flight that the flight AI asks
// for. Missing: the grid and its words; every flight counts as identified (0x20).
#pragma once

#include <cstdint>

// The knowledge word of the viewer allegiance about the flight (0x20 identified).
std::uint16_t GetFlightVisibility(std::int16_t flight, std::uint8_t viewerAllegiance);
