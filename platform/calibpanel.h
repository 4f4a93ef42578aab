// The joystick calibration panel: a modal window in the desktop, owned by
// the calibrator's owner window and run on the calling thread like a message
// box, that shows one device's live X, Y, Z and Rz readings and buttons while
// the player moves the stick to its extremes and back to the centre; OK keeps
// the extremes seen and the readings at that moment as the centre, Cancel
// (Escape, the close button) drops them. Without a desktop on a display
// (headless) the panel prints one line on standard error and cancels. Tests
// install the scripted panel of calibpanel_fake.h.
#pragma once

#include "platform/joycalib.h"
#include "platform/joystick.h"
#include "platform/window.h"

namespace plat {

// What a panel has seen of a device: the lowest and highest raw reading of
// each present axis and the last state read.
class CalibrationSweep {
public:
    void reset(const JoyDeviceInfo& info);
    void sample(const JoyState& state);
    bool sampled() const { return samples_ > 0; }
    const JoyState& current() const { return current_; }
    std::int32_t minimum(int axis) const { return minimum_[axis]; }
    std::int32_t maximum(int axis) const { return maximum_[axis]; }
    // The calibration OK keeps: each present axis whose last reading lies
    // strictly between its extremes, with that reading as the centre; an
    // axis that was not swept both ways stays uncalibrated.
    JoyCalibration result() const;

private:
    bool present_[4] = {};
    std::int32_t minimum_[4] = {};
    std::int32_t maximum_[4] = {};
    JoyState current_{};
    int samples_ = 0;
};

// Reads the device's raw state (no calibration applied) into the sweep;
// false when nothing could be read.
bool sampleDevice(int device, CalibrationSweep& sweep);

struct CalibrationPanelBackend {
    // Runs the panel for the device at `index` of the joystick listing; true
    // (result filled) when the player chose OK.
    bool (*run)(Hwnd owner, int index, const JoyDeviceInfo& info, JoyCalibration* result);
};
// The desktop panel (the default) and the one in use; null puts the desktop one back.
const CalibrationPanelBackend* desktopCalibrationPanel();
void setCalibrationPanelBackend(const CalibrationPanelBackend* backend);
bool runCalibrationPanel(Hwnd owner, int index, const JoyDeviceInfo& info, JoyCalibration* result);

}  // namespace plat
