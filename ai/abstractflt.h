// The behaviour of an abstract flight (no planes flown: a point moved along
// its route): its mode rules, speed by mode, the out-of-fuel glide and the
// move toward the mode's target, with fuel burn, run by UpdateFlight every
// due update. Mode changes go through SetFlightMode so an activation finds
// planes in the matching AI mode. Game thread only.
#pragma once

#include "core/vecmath.h"

struct Flight;

// One abstract step of FlightStep seconds.
void UpdateAbstractFlight(Flight* flight);
// The per-mode rules (the stage timer is updateCountdown).
void UpdateAbstractFlightMode(Flight* flight, double elapsed);
// speed and groundSpeed by mode (at least 0.001 m/s).
void SetAbstractFlightSpeed(Flight* flight);
// An airborne flight without fuel glides (helicopters autorotate); it is
// removed once 10 m below the ground level, kept at sea level over the sea.
void UpdateFlightOutOfFuel(Flight* flight, double elapsed);
// Moves the flight toward the target of its mode, then burns its fuel and
// holds it within the world and below 100,000 feet.
void MoveAbstractFlight(Flight* flight, double elapsed);
// Moves the flight toward target at its ground speed for elapsed seconds
// (the whole way once the step exceeds 0.6 of the distance: true); the parked
// leader plane goes with it.
bool MoveFlightToward(Flight* flight, const Vector3& target, double elapsed);
// Turns a fleeing flight's target away from its chaser: true when it set one.
bool EvasionPoint(const Flight* flight, Vector3& target);
// INTERCEPTING TO VIS IDENT, abstract or active: chases the target at 0.75
// of the maximum speed; within 92,700 m or once it is identified, reports it
// to the side's AWACS (when asked and the side has one), orders it
// identified while it is not, and ends the intercept.
void InterceptToIdentifyStep(Flight* flight, bool reportToAwacs);
// The longest air-to-air range (m) of the flight's loadout, at least 3000 m.
double FlightMissileRange(const Flight* flight);
