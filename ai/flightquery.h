// Flight queries of the AI that many subsystems use: the checked access to a
// flight record and the test whether a human flies a flight.
#pragma once

#include <cstdint>

struct Flight;

// The record of a flight in use: null for a negative id, an id not below
// numflights, a flight whose mode is 0 or whose member count is 0, or one whose
// first member slot does not hold a plane id.
Flight* GetFlight(std::int16_t id);
// True for the local player's flight and, in a network game, for a flight in
// which a network player in the game flies; false for -1.
bool IsHumanFlight(std::int16_t id);
