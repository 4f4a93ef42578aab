#include "ai/aibehave_pending.h"


void RequestLanding(Flight*, double) {}

void UpdatePlaneSensors() {}
void UpdateTanker() {}

void UpdateLandingMode() {}
void UpdateTaxiing() {}
void UpdateTurningOnApron() {}
void UpdateWaitingOnHold() {}
void UpdateTaxiingToRunway() {}
void WaitOnRunway() {}
void TakeOff() {}
void AwaitRefuel() {}
void AttachToTanker() {}
void UpdateHoldingToLand() {}
void LeaveTanker() {}
void MoveToPrecontact() {}
