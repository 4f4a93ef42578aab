// The input services that the launcher, the game main and the world update
// call: the mouse, the player's controls and autopilot, night vision. PENDING:
// the keyboard's front-end capture mode after a flight (its owner is not
// built): SetFrontEndKeyCapture does nothing.
#pragma once

#include "input/controls.h"
#include "input/keycmds.h"
#include "input/mouse.h"

void SetFrontEndKeyCapture();
