// PENDING: the player control state's second flag byte (0x01 towed decoy
// spooled out, 0x40 undercarriage radio call made), until the controls
// carry it.
#pragma once

#include <cstdint>

constexpr std::uint8_t CONTROL2_DECOY_SPOOLED = 0x01;
constexpr std::uint8_t CONTROL2_GEAR_CALL_MADE = 0x40;
extern std::uint8_t PlayerControlFlags2;
