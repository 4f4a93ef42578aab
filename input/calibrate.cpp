#include "input/calibrate.h"

#include "platform/joystick.h"

GuiWindow* CalibratorOwner = nullptr;

void SetCalibratorOwner(GuiWindow* window) { CalibratorOwner = window; }

bool IsJoystickPresent() { return plat::joyCount() > 0; }
