/*
 * Scripted calibration panel for tests. install stores the scripts and swaps in a backend that
 * takes one script per run, records the run, sets the fake device's state to each script state in
 * turn, samples it through sampleDevice and answers as the script says. uninstall drops the
 * scripts but keeps the recorded runs until the next install.
 */
#include "platform/calibpanel_fake.h"

#include <cstddef>

#include "platform/joystick_fake.h"

namespace plat::fakepanel {

namespace {

std::vector<Script> scripts;
std::size_t next = 0;
std::vector<Run> recorded;

bool runScripted(Hwnd owner, int index, const JoyDeviceInfo& info, JoyCalibration* result) {
    // Recorded first, so runs that cancel early are listed too.
    recorded.push_back(Run{owner, index, info.name});
    if (next >= scripts.size()) return false;
    const Script& script = scripts[next++];
    std::vector<fakejoy::Device>& devices = fakejoy::devices();
    // An index outside the fake device list cancels, and the script is still used up.
    if (index < 0 || static_cast<std::size_t>(index) >= devices.size()) return false;
    const int device = joyOpen(index);
    if (device < 0) return false;
    joyAcquire(device);
    CalibrationSweep sweep;
    sweep.reset(info);
    for (const JoyState& state : script.sweep) {
        devices[static_cast<std::size_t>(index)].state = state;
        sampleDevice(device, sweep);
    }
    joyClose(device);
    if (!script.ok) return false;
    *result = sweep.result();
    return true;
}

const CalibrationPanelBackend scriptedBackend{runScripted};

}  // namespace

void install(std::vector<Script> list) {
    scripts = std::move(list);
    next = 0;
    recorded.clear();
    setCalibrationPanelBackend(&scriptedBackend);
}

void uninstall() {
    scripts.clear();
    next = 0;
    setCalibrationPanelBackend(nullptr);
}

const std::vector<Run>& runs() { return recorded; }

}  // namespace plat::fakepanel
