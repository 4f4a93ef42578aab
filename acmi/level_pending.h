// PENDING: the viewer's toggle that the main loop calls when a level ends while
// the flight recorder's viewer is open, until the viewer is built. It does
// nothing.
#pragma once

void ToggleACMIView();
