// PENDING: the plane AI's mode handlers that are not built yet (they do
// nothing): the crippled-flight laws, the
// landing request and every mode handler but cruising (ai/formation.h) and
// the dogfight.
#pragma once

#include <cstdint>

struct Flight;

// The flight's request to land at its landing airbase, distance m away.
void RequestLanding(Flight* flight, double distance);


// The crippled-flight laws of a plane and a helicopter whose crew has ejected.
void FlyCrippledPlane();
void FlyCrippledHelicopter();

// Mode handlers, each working on the current plane.
void UpdateLandingMode();
void UpdateTaxiing();
void UpdateTurningOnApron();
void UpdateWaitingOnHold();
void UpdateTaxiingToRunway();
void WaitOnRunway();
void TakeOff();
void InterceptTarget();
void SearchForTargets();
void StrikeTarget();
void AttackVehicles();
void EvadeIntercept();
void Patrol();
void DropSupplies();
void InterceptTanker();
void Escape();
void Shadow();
void InterceptToIdentify();
void UpdateHoldingToLand();
void HeloSearch();
void HeloAttackVehicles();
void HeloInterceptGround();
