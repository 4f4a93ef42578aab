// PENDING: the plane AI's mode handlers that are not built yet (they do
// nothing): the sensor sweep, the tanker step, the landing request and the
// ground, landing and refuelling mode handlers.
#pragma once

#include <cstdint>

struct Flight;

// The flight's request to land at its landing airbase, distance m away.
void RequestLanding(Flight* flight, double distance);

// Per-plane services of the target upkeep (current plane in GeneralFlight).
void UpdatePlaneSensors();
void UpdateTanker();

// Mode handlers, each working on the current plane.
void UpdateLandingMode();
void UpdateTaxiing();
void UpdateTurningOnApron();
void UpdateWaitingOnHold();
void UpdateTaxiingToRunway();
void WaitOnRunway();
void TakeOff();
void AwaitRefuel();
void AttachToTanker();
void UpdateHoldingToLand();
void LeaveTanker();
void MoveToPrecontact();
