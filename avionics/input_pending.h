// PENDING: the demonstration director's hold and filter keys, the letterbox
// and the targeting's manual-cycle flag, until the director issue builds
// them (ToggleHoldObject, CycleObjectFilter, ToggleLetterbox): the keys only
// count.
#pragma once

#include <cstdint>

#include "avionics/viewobjects.h"

extern std::uint8_t ManualTargetCycle;
void ToggleHoldObject();
void CycleObjectFilter();
void ToggleLetterbox();
extern int DirectorKeys;
