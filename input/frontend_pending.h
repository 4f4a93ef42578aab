// PENDING: the interface key handler and the joystick panels' owner that the front end's start and build set, until the key and calibration issues build them: nothing is installed.
#pragma once

#include <cstdint>

struct GuiWindow;
void UseInterfaceKeyHandler();
void SetCalibratorOwner(GuiWindow* window);
