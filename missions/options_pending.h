// The option bytes and getters, declared under their old header for the
// files that include it (missions/gameopts.h is the module; new code
// includes it, never both in one file).
#pragma once

#include <cstdint>

constexpr int GAME_OPTION_COUNT = 54;
// Option bytes read by the plane store.
constexpr int OPTION_CAMOUFLAGE = 2;
constexpr int OPTION_INVULNERABLE = 4;
constexpr int OPTION_SMOKE = 30;
// The realism level, 1 (easiest) to 3: read by the flight model, the damage
// model and the air-combat figures.
constexpr int OPTION_REALISM = 16;
// Option bytes read by the ground units.
constexpr int OPTION_DUST_TRAILS = 19;
constexpr int OPTION_SHIP_WAKES = 21;

extern std::uint8_t GameOptions[GAME_OPTION_COUNT];

// The realism level (byte 16).
std::uint8_t GetRealismOption();
// The DUST TRAILS and SHIP WAKES levels (bytes 19 and 21), 0 or 1.
std::uint8_t GetDustTrailsOption();
std::uint8_t GetShipWakesOption();
