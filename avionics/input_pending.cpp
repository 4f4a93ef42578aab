#include "avionics/input_pending.h"

std::uint8_t ManualTargetCycle = 0;
int DirectorKeys = 0;

__attribute__((weak)) void ToggleHoldObject() { ++DirectorKeys; }
__attribute__((weak)) void CycleObjectFilter() { ++DirectorKeys; }
