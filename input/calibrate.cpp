#include "input/calibrate.h"

#include "core/fatal.h"
#include "input/joystick.h"
#include "platform/calibpanel.h"
#include "platform/joycalib.h"
#include "platform/joystick.h"

GuiWindow* CalibratorOwner = nullptr;

void SetCalibratorOwner(GuiWindow* window) { CalibratorOwner = window; }

bool IsJoystickPresent() { return plat::joyCount() > 0; }

void LaunchJoystickCalibrator() {
    const int count = plat::joyCount();
    if (count < 0) FatalError("Couldn't Launch joystick calibrator.");
    plat::loadJoyCalibrationFile();
    for (int index = 0; index < count; ++index) {
        plat::JoyDeviceInfo info;
        if (!plat::joyInfo(index, &info)) continue;
        // Only devices that can report a stick: X and Y.
        if (!info.axes[plat::JOY_AXIS_X] || !info.axes[plat::JOY_AXIS_Y]) continue;
        plat::JoyCalibration calibration;
        // The panel is modal over the whole desktop, as a message box is; the
        // owner window only names the screen that asked for it.
        if (!plat::runCalibrationPanel(0, index, info, &calibration)) continue;
        if (plat::setJoyCalibration(info.name, calibration)) plat::saveJoyCalibrationFile();
    }
}

bool JoystickCalibrated() { return Joystick.joystickPresent && plat::deviceCalibrated(Joystick.device); }
