// Joystick calibration from the options screen: the owner window of the
// calibration panels, the panels themselves (one per joystick device, run
// through the platform's calibration panel, platform/calibpanel.h) and the
// joystick presence the screen asks for. The calibrations are kept per
// device name in the state directory's "joycal.txt"; the joystick layer
// applies them to every reading (platform/joycalib.h).
#pragma once

struct GuiWindow;

// The window that owns the calibration panels: the front end's build sets it
// (to none until the options screen gives its gadget's window).
void SetCalibratorOwner(GuiWindow* window);
extern GuiWindow* CalibratorOwner;
// True when at least one joystick-class device is listed (a head tracker
// counts: the listing does not tell them apart).
bool IsJoystickPresent();
// Runs the calibration panel of every listed device that has an X and a Y
// axis, one after the other; a device whose details cannot be read is
// skipped. A panel answered with OK replaces that device's calibration and
// writes the file; Cancel leaves both as they were. Fatal "Couldn't Launch
// joystick calibrator." when the joystick layer cannot be started.
void LaunchJoystickCalibrator();
// True when the opened joystick (input/joystick.h) reads through a stored
// calibration (debug page 1 shows it).
bool JoystickCalibrated();
