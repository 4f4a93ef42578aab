// The time skip: the world jumps forward in 30-second steps (the skip key, the
// campaign's fast mode, a skip another machine of a network game asks for).
// Each step moves the game clock and runs every flight, group, airbase and
// side AWACS once; a threat to the player stops the skip after its step.
// Game thread only; the skip runs inside one frame.
#pragma once

#include <cstdint>

// Set by the flight threat tests when an enemy threatens the player; a skip
// stops after the step in which it was set, or is refused before it starts.
extern std::uint8_t SkipUnderThreat;

// One step of the skip: 30 seconds, 1500 game ticks.
constexpr int SKIP_STEP_SECONDS = 30;
constexpr int SKIP_STEP_TICKS = 1500;
// TickClock ticks a network skip waits for the other machines (330 s).
constexpr std::uint32_t SKIP_ACQUIRE_LIMIT_TICKS = 16500;

// Jumps the world forward by the seconds in ceil(seconds / 30) steps. 1 when
// the skip ran; 0 when it is refused (under threat, "CANNOT TIMESKIP" in a
// network game that does not agree, fuel low) or when there is nothing to
// skip for (no player plane outside control mode 1, seconds 0 or less).
// A refusal leaves the clock and the world unchanged.
std::uint8_t SkipTime(int seconds);
// Network game: takes over every flight and plane, marks this player as
// skipping (5) and tells the others until none still plays (4) or the limit
// passes. 1 (acquisition failures are fatal).
std::uint8_t NegotiateNetSkip();
// Ask the owners of the flights (planes) owned elsewhere to hand them over
// and wait for them; any still owned elsewhere at the limit is fatal.
void AcquireAllFlights();
void AcquireAllPlanes();
// 1 when the player's flight holds more fuel than flying the seconds at its
// type's cruise speed and height takes, plus 250 kg; 0 without a flight.
std::uint8_t HasFuelForSkip(int seconds);
