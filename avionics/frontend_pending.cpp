#include "avionics/frontend_pending.h"

std::uint8_t SmartViewDirector = 0;
std::uint32_t IdleDemoTime = 0;
void StartDemoWhenIdle() {}
void PickDemoScript() {}
