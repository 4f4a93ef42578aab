/*
 * Weak definitions let stronger ToggleSmartView or UpdateSmartView definitions elsewhere take
 * their place at link time.
 */
#include "avionics/level_pending.h"

#include "avionics/demo.h"

std::uint8_t DemoViewFlag = 0;
std::int16_t CameraShakeCounter = 0;

__attribute__((weak)) void ToggleSmartView() { DemoViewFlag = DemoViewFlag ? 0 : 1; }
__attribute__((weak)) void UpdateSmartView() { CheckDemoTime(); }
