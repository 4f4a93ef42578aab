#include "avionics/input_pending.h"

std::uint8_t BrowseType = 1;
std::uint8_t ManualTargetCycle = 0;
int BrowseSteps = 0;
int DirectorKeys = 0;

__attribute__((weak)) void CycleBrowseType() { BrowseType = static_cast<std::uint8_t>(BrowseType % 3 + 1); }
__attribute__((weak)) void BrowseNext() { ++BrowseSteps; }
__attribute__((weak)) void BrowsePrevious() { ++BrowseSteps; }
__attribute__((weak)) void BrowseNextFlight() { ++BrowseSteps; }
__attribute__((weak)) void BrowsePreviousFlight() { ++BrowseSteps; }
__attribute__((weak)) void ToggleHoldObject() { ++DirectorKeys; }
__attribute__((weak)) void CycleObjectFilter() { ++DirectorKeys; }
__attribute__((weak)) void ToggleLetterbox() { ++DirectorKeys; }
