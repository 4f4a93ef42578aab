// PENDING: the idle demonstration timer the main menu runs each frame, the
// demonstration's player description pick and the smart-view camera director
// switch, until the views issue builds them: the timer never fires, the switch
// is kept, and the pick always reads our default mission ("\PDL\defmiss.pdl"
// below the base directory) in place of cycling through the demonstration
// scripts (no demonstration time limit).
#pragma once

#include <cstdint>

struct GuiWindow;
extern std::uint8_t SmartViewDirector;
extern std::uint32_t IdleDemoTime;
void StartDemoWhenIdle();
// Reads the demonstration's player description (fatal "Player Description
// File %s could not be parsed" with the path when it cannot), then GameMode 2.
void PickDemoScript();
