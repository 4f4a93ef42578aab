// Joystick calibration from the options screen: the owner window of the
// calibration panels and the joystick presence the screen asks for.
#pragma once

struct GuiWindow;

// The window that owns the calibration panels: the front end's build sets it
// (to none until the options screen gives its gadget's window).
void SetCalibratorOwner(GuiWindow* window);
extern GuiWindow* CalibratorOwner;
// True when at least one joystick-class device is listed (a head tracker
// counts: the listing does not tell them apart).
bool IsJoystickPresent();
