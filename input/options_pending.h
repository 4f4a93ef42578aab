// PENDING: the input layer's display switches the options drive are not
// built: SetAntialiasFlag only keeps its value, and the two control-mode bytes
// the CONTROL option fills have no reader yet.
#pragma once

#include <cstdint>

void SetAntialiasFlag(std::uint8_t value);
extern std::uint8_t AntialiasSwitch;
extern std::uint8_t ControlDeviceMode[2];
