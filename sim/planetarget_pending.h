// PENDING: the plane store's target choices and combat entry points that the
// plane AI calls. Missing: the air and ground target searches (they find
// nothing), the flight's entry into a dogfight (EngageAsFlight sets the
// flight's and its members' mode only), the countermeasures (none).
#pragma once

#include <cstdint>

#include "sim/objects.h"

// True when the plane keeps or finds an air target (the stand-in keeps a live one).
bool PickAirTarget(ObjectId planeId);
// Sets an air target among the flight's planes; true when one was set.
bool PickTargetInFlight(ObjectId planeId, std::int16_t flight, int contactsOnly);
// A nearby ground unit (50 km) becomes the plane's ground target; true when found.
bool PickAirDefenceTarget(ObjectId planeId);
// A new ground target for the plane; true when found.
bool PickGroundTarget(ObjectId planeId);
// The ground unit is still a valid target of the plane.
bool IsGroundTargetValid(ObjectId planeId, ObjectId gbasedId);
// The plane's flight goes into DOGFIGHTING.
void EngageAsFlight(ObjectId planeId);
// Chaff or flares against the plane's incoming missile.
void ConsiderCountermeasures(ObjectId planeId);
// Set by the player's engage order to the player's flight (the comms menu,
// not built): 0 until then, so the player's wingmen take up no fight on their own.
extern std::uint8_t PlayerFlightEngaged;
