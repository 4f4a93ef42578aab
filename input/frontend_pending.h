// PENDING: the joystick panels' owner that the front end's build sets, until
// the calibration issue builds it: nothing is kept. The interface key
// handler's installer is the keyboard's (input/keyboard.h).
#pragma once

#include <cstdint>

#include "input/keyboard.h"

struct GuiWindow;
void SetCalibratorOwner(GuiWindow* window);
