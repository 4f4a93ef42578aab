// PENDING: the plane AI's mode handlers that are not built yet (they do
// nothing): the landing request and the ground and landing mode handlers.
#pragma once

#include <cstdint>

struct Flight;

// The flight's request to land at its landing airbase, distance m away.
void RequestLanding(Flight* flight, double distance);

// Mode handlers, each working on the current plane.
void UpdateLandingMode();
void UpdateTaxiing();
void UpdateTurningOnApron();
void UpdateWaitingOnHold();
void UpdateTaxiingToRunway();
void WaitOnRunway();
void TakeOff();
void UpdateHoldingToLand();
