// Getters of the player's option bytes (GameOptions) that the flight model reads.
// PENDING: the rest of the option getters and setters, ResetGameOptions and
// the defaults of the other bytes come with the game options module; then
// these move there.
#pragma once

#include <cstdint>

constexpr int OPTION_REALISM = 16;

// The realism level, byte 16 of GameOptions: 1 (easiest) to 3, default 2.
std::uint8_t GetRealismOption();
