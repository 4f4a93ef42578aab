// A joystick backend of settable devices for tests: each device has its
// info, its state, its ranges, whether it is attached, and the effects made
// on it with counts of what was done to them. Unplugging (attached false)
// makes polls report input lost and acquisition fail; plugging in again lets
// acquisition succeed and, like a device opened afresh, drops its effects.
#pragma once

#include <vector>

#include "platform/joystick.h"

namespace plat::fakejoy {

struct Effect {
    EffectParams params;
    ConditionCoefficients condition;
    bool alive = true;
    bool playing = false;
    int starts = 0;
    int stops = 0;
    int conditionWrites = 0;
};

struct Device {
    JoyDeviceInfo info;
    JoyState state;
    std::int32_t minimum[4] = {0, 0, 0, 0};
    std::int32_t maximum[4] = {65535, 65535, 65535, 65535};
    bool attached = true;
    bool openFails = false;
    bool autocentreFails = false;
    bool getConditionFails = false;
    JoyResult pollFailure = JoyResult::Ok;  // a failure every poll reports instead of reading
    // Run-time state of the backend.
    bool open = false;
    bool acquired = false;
    bool wasUnplugged = false;
    bool autocentre = true;
    int autocentreWrites = 0;
    int polls = 0;
    std::vector<Effect> effects;
};

// The devices in enumeration order.
std::vector<Device>& devices();
// Empties the device list and installs the fake backend.
void install();
// Puts the SDL backend back.
void uninstall();
// A device with X and Y, and optionally Z, Rz, a hat and force feedback.
Device& add(const char* name, bool z = false, bool rz = false, bool hat = false, bool forceFeedback = false);

}  // namespace plat::fakejoy
