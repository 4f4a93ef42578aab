// PENDING: stand-in for the game options mirrored in "GAME.CFG". Missing: the
// option file, the changed flags, the backup copy and the detail features;
// every option byte is 0 (off) until they come.
#pragma once

#include <cstdint>

constexpr int GAME_OPTION_COUNT = 54;
// Option bytes read by the plane store.
constexpr int OPTION_CAMOUFLAGE = 2;
constexpr int OPTION_INVULNERABLE = 4;
constexpr int OPTION_SMOKE = 30;

extern std::uint8_t GameOptions[GAME_OPTION_COUNT];
