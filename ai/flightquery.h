// Flight queries of the AI that many subsystems use: the checked access to a
// flight record, the test whether a human flies a flight, the choice of a
// flight's strike weapon (the mission reader and the planner, when they create
// a flight) and the flight AI's hook in plane deletion.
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
// Sets the flight's strikeWeapon from its leader's stores (bombs before
// rockets before the rest; the gun for helicopters and the a10, harr2 and
// su25 without ground stores) and each member's out-of-ground-weapons bit.
// Nothing for -1 or an id outside the store.
void ChooseFlightStrikeWeapon(std::int16_t flightId);
// Called by the plane store when it releases a plane; the flight AI keeps
// nothing that names a plane outside the records, so it has nothing to do.
void OnPlaneDeleted(std::int16_t planeId);
