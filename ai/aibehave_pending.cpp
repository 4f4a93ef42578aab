#include "ai/aibehave_pending.h"

#include <cmath>

#include "flight/ailaws.h"
#include "flight/genflight.h"
#include "flight/planetype.h"
#include "sim/flights.h"
#include "sim/wpalien.h"

void ActivateFlight(std::int16_t flightId) {
    if (Flight* flight = GetFlightSlot(flightId)) flight->active = 1;
}
void DeactivateFlight(std::int16_t flightId) {
    if (Flight* flight = GetFlightSlot(flightId)) flight->active = 0;
}
void UpdateAbstractFlight(Flight*) {}
void UpdateActiveFlight(Flight*) {}
void UpdateFlightRoute(Flight*, double) {}

void UpdatePlaneSensors() {}
void UpdateTanker() {}

void UpdateCruisingPlane() {
    GeneralFlightState& s = GeneralFlight;
    s.requiredSpeed = GetCruiseSpeed(s.plane->type, s.position.z);
    ControlSpeedByThrust(s.requiredSpeed, true);
    s.requiredHeading = s.headingAtFrameStart;
    s.requiredBank = 0.0;
    BankToHeading(4.0);
    SetHeadingCorrection();
    // Level: pitch toward a flight path angle of 0 (1 rad/s per rad of climb or dive).
    s.requiredVerticalSpeed = 0.0;
    const double pathAngle = std::asin(std::fmax(-1.0, std::fmin(1.0, -s.worldVelocity.z / s.speed)));
    s.pitchRateDemand = -pathAngle;
    ClampControlDemand();
}

void FlyCrippledPlane() {}
void FlyCrippledHelicopter() {}
void UpdateCruisingHelicopter() {}
void UpdateLandingMode() {}
void UpdateTaxiing() {}
void UpdateTurningOnApron() {}
void UpdateWaitingOnHold() {}
void UpdateTaxiingToRunway() {}
void WaitOnRunway() {}
void TakeOff() {}
void InterceptTarget() {}
void SearchForTargets() {}
void StrikeTarget() {}
void AttackVehicles() {}
void AwaitRefuel() {}
void AttachToTanker() {}
void EvadeIntercept() {}
void Patrol() {}
void DropSupplies() {}
void InterceptTanker() {}
void Escape() {}
void Shadow() {}
void InterceptToIdentify() {}
void UpdateHoldingToLand() {}
void LeaveTanker() {}
void MoveToPrecontact() {}
void HeloSearch() {}
void HeloAttackVehicles() {}
void HeloInterceptGround() {}
