// PENDING: the demonstration director's hold and filter keys and the
// targeting's manual-cycle flag, until the director issue builds them
// (ToggleHoldObject, CycleObjectFilter): the keys only count.
#pragma once

#include <cstdint>

#include "avionics/letterbox.h"
#include "avionics/viewobjects.h"

extern std::uint8_t ManualTargetCycle;
void ToggleHoldObject();
void CycleObjectFilter();
extern int DirectorKeys;
