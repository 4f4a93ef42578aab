// PENDING: the mission exit screen shown from the AWACS map, until the
// screens' issue builds it: it records its argument.
#pragma once

void ShowMissionExitScreen(int result);
extern int MissionExitShown;

// PENDING: the options screen run inside a flight (its own event loop over
// the title bar, options and help windows) is not built: it returns at once.
void RunInFlightOptionsScreen();
extern int InFlightOptionsShown;
