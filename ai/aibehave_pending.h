// PENDING: the flight behaviours and the plane AI's mode handlers that are not
// built yet. Least forms: an abstract flight takes its route speed and moves
// straight to its current waypoint, burning fuel (SetAbstractFlightSpeed,
// MoveAbstractFlight; the out-of-fuel glide is not built: the flight keeps its
// height); the route step moves a flight on to its next waypoint when it (or
// its leader) is within 2000 m of the current one, and stays at the last;
// UpdateCruisingPlane flies toward the current waypoint and its height at the
// cruise speed through the throttle and steering laws. Missing: every other
// handler (they do nothing), the abstract mode rules and engagements, the
// escort station, subroutes, formation keeping, the crippled-flight laws, the
// sensor sweep, the tanker step and the landing request.
#pragma once

#include <cstdint>

struct Flight;

// A flight within this horizontal distance (m) of its waypoint has reached it.
constexpr double ROUTE_REACHED_METRES = 2000.0;

// Flight behaviours (the flight update's steps).
void UpdateAbstractFlight(Flight* flight);
void UpdateActiveFlight(Flight* flight);
void UpdateFlightRoute(Flight* flight, double elapsed);
// The abstract flight's speed and ground speed (m/s, at least 0.001).
void SetAbstractFlightSpeed(Flight* flight);
// An airborne abstract flight without fuel (elapsed seconds).
void UpdateFlightOutOfFuel(Flight* flight, double elapsed);
// Moves an abstract flight by elapsed seconds at its ground speed.
void MoveAbstractFlight(Flight* flight, double elapsed);
// The flight's request to land at its landing airbase, distance m away.
void RequestLanding(Flight* flight, double distance);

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
