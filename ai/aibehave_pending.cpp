#include "ai/aibehave_pending.h"


void RequestLanding(Flight*, double) {}


void FlyCrippledPlane() {}
void FlyCrippledHelicopter() {}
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
void EvadeIntercept() {}
void Patrol() {}
void DropSupplies() {}
void InterceptTanker() {}
void Escape() {}
void Shadow() {}
void InterceptToIdentify() {}
void UpdateHoldingToLand() {}
void HeloSearch() {}
void HeloAttackVehicles() {}
void HeloInterceptGround() {}
