// PENDING: the flight behaviours and the plane AI's mode handlers that are not
// built yet. Complete: UpdateCruisingPlane flies level on the heading it has
// at the cruise speed of its height through the throttle and steering laws;
// ActivateFlight and DeactivateFlight set the flight's active flag.
// Missing: every other handler (they do nothing), the crippled-flight laws,
// the sensor sweep, the tanker step, the flight's activation of its planes,
// the abstract and active flight behaviours and the route step.
#pragma once

#include <cstdint>

struct Flight;

// Flight behaviours (the flight update's steps).
void ActivateFlight(std::int16_t flightId);
void DeactivateFlight(std::int16_t flightId);
void UpdateAbstractFlight(Flight* flight);
void UpdateActiveFlight(Flight* flight);
void UpdateFlightRoute(Flight* flight, double elapsed);

// Per-plane services of the target upkeep (current plane in GeneralFlight).
void UpdatePlaneSensors();
void UpdateTanker();

// The crippled-flight laws of a plane and a helicopter whose crew has ejected.
void FlyCrippledPlane();
void FlyCrippledHelicopter();

// Mode handlers, each working on the current plane.
void UpdateCruisingPlane();
void UpdateCruisingHelicopter();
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
void AwaitRefuel();
void AttachToTanker();
void EvadeIntercept();
void Patrol();
void DropSupplies();
void InterceptTanker();
void Escape();
void Shadow();
void InterceptToIdentify();
void UpdateHoldingToLand();
void LeaveTanker();
void MoveToPrecontact();
void HeloSearch();
void HeloAttackVehicles();
void HeloInterceptGround();
