#include "gui/input_pending.h"

int MissionExitShown = 0;

__attribute__((weak)) void ShowMissionExitScreen(int result) { MissionExitShown = result; }

int InFlightOptionsShown = 0;

__attribute__((weak)) void RunInFlightOptionsScreen() { ++InFlightOptionsShown; }
