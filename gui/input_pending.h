// PENDING: the options screen run inside a flight (its own event loop over
// the title bar, options and help windows) is not built: it returns at once.
#pragma once

void RunInFlightOptionsScreen();
extern int InFlightOptionsShown;
