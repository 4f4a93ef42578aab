/*
 * Gives the landing request and the ground and landing mode handlers empty bodies that change
 * nothing.
 */
#include "ai/aibehave_pending.h"

void RequestLanding(Flight*, double) {}

void UpdateLandingMode() {}
void UpdateTaxiing() {}
void UpdateTurningOnApron() {}
void UpdateWaitingOnHold() {}
void UpdateTaxiingToRunway() {}
void WaitOnRunway() {}
void TakeOff() {}
void UpdateHoldingToLand() {}
