// A scripted calibration panel for tests: each run takes the next script,
// sets the fake joystick device of the panel's index (joystick_fake.h) to
// each of the script's states in turn, reads it as the real panel does and
// answers OK or Cancel; it records every run.
#pragma once

#include <string>
#include <vector>

#include "platform/calibpanel.h"

namespace plat::fakepanel {

struct Script {
    std::vector<JoyState> sweep;  // the last state is where the stick rests at the answer
    bool ok = true;
};
struct Run {
    Hwnd owner;
    int index;
    std::string name;
};

// Installs the panel with its scripts (a run past the last one cancels).
void install(std::vector<Script> scripts);
// Puts the desktop panel back.
void uninstall();
const std::vector<Run>& runs();

}  // namespace plat::fakepanel
