// PENDING: the input layer's joystick device, its stick and rudder centres,
// the HUD colour index, the network mode and the recorder switch that
// "GAME.CFG" holds. Until the joystick layer lands these are weak stand-ins:
// no joystick is present, the centres and switches start at 0, and the
// joystick reports no axis flags.
#pragma once

#include <cstdint>

bool IsDirectInputJoystickPresent();
bool DIPollJoystick();
// The joystick's JOY_HAS_* flags (bit 1 hat, bit 2 rudder, bit 4 hat enabled).
std::uint8_t joystickAxisFlags();
extern std::int32_t JOY_X_VALUE;
extern std::int32_t JOY_Y_VALUE;
extern std::uint8_t HUDCOLIX;
extern std::uint16_t RUDDER_MID;
extern std::uint8_t NETMODE;
extern std::uint8_t RECORDER;
