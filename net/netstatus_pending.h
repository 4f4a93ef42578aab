// PENDING: the local player's status from the NetPlayer roster (not built),
// which the common receive rule of the game messages tests: PS_READY while a
// network game runs, PS_NONE otherwise, until the roster is built.
#pragma once

#include <cstdint>

constexpr std::uint8_t PS_NONE = 0;
constexpr std::uint8_t PS_LOADING = 3;
constexpr std::uint8_t PS_READY = 4;

std::uint8_t GetLocalNetPlayerStatus();
