// PENDING: the idle demonstration timer the main menu runs each frame, the demonstration's player description pick and the smart-view camera director switch, until the views issue builds them: the timer never fires, no script is picked, the switch is kept.
#pragma once

#include <cstdint>

struct GuiWindow;
extern std::uint8_t SmartViewDirector;
extern std::uint32_t IdleDemoTime;
void StartDemoWhenIdle();
void PickDemoScript();
