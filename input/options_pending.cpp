/*
 * Keeps the antialias value and control-mode bytes that option handling writes.
 */
#include "input/options_pending.h"

std::uint8_t AntialiasSwitch = 0;
std::uint8_t ControlDeviceMode[2] = {};

void SetAntialiasFlag(std::uint8_t value) { AntialiasSwitch = value; }
