/*
 * Weak definitions that give these symbols their defaults: no joystick is present, polling and
 * axis flags report nothing, and the values start at 0. A strong definition linked elsewhere
 * replaces each one.
 */
#include "input/cfgvars_pending.h"

__attribute__((weak)) bool IsDirectInputJoystickPresent() { return false; }
__attribute__((weak)) bool DIPollJoystick() { return false; }
__attribute__((weak)) std::uint8_t joystickAxisFlags() { return 0; }
__attribute__((weak)) std::int32_t JOY_X_VALUE = 0;
__attribute__((weak)) std::int32_t JOY_Y_VALUE = 0;
__attribute__((weak)) std::uint8_t HUDCOLIX = 0;
__attribute__((weak)) std::uint16_t RUDDER_MID = 0;
__attribute__((weak)) std::uint8_t NETMODE = 0;
__attribute__((weak)) std::uint8_t RECORDER = 0;
