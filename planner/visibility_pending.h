// PENDING: the detection grid's knowledge of flights and ground groups that
// the flight AI and the player's sensors ask for. Missing: the grid's own
// words; the least answer is the record's knowledge word for the viewer
// allegiance (bit 0x01 seen), 0 for a missing group or an allegiance outside
// 0-14. Every flight also counts as identified (0x20), as the flight AI's
// side contacts expect until the grid exists.
#pragma once

#include <cstdint>

// The knowledge word of the viewer allegiance about the flight.
std::uint16_t GetFlightVisibility(std::int16_t flight, std::uint8_t viewerAllegiance);
// The knowledge word of the viewer allegiance about the ground group.
std::uint16_t GetGroupVisibility(std::int16_t group, std::uint8_t viewerAllegiance);
