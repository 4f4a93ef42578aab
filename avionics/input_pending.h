// PENDING: the external view's object browsing, the demonstration director's
// hold and filter keys, the letterbox and the targeting's manual-cycle flag,
// until the view issues build them: BrowseType is the external target
// category (1 aircraft, 2 ground units, 3 static targets) and the steps only
// count.
#pragma once

#include <cstdint>

extern std::uint8_t BrowseType;
extern std::uint8_t ManualTargetCycle;
void CycleBrowseType();
void BrowseNext();
void BrowsePrevious();
void BrowseNextFlight();
void BrowsePreviousFlight();
void ToggleHoldObject();
void CycleObjectFilter();
void ToggleLetterbox();
extern int BrowseSteps;
extern int DirectorKeys;

