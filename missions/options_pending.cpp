/*
 * Defines the option byte array with its start-up values and three of its getters.
 */
#include "missions/options_pending.h"

// All 0 but byte 16, the realism level's default 2.
std::uint8_t GameOptions[GAME_OPTION_COUNT] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2};

// Reads byte 16, which holds 2 until something writes it.
std::uint8_t GetRealismOption() { return GameOptions[OPTION_REALISM]; }
std::uint8_t GetDustTrailsOption() { return GameOptions[OPTION_DUST_TRAILS]; }
std::uint8_t GetShipWakesOption() { return GameOptions[OPTION_SHIP_WAKES]; }
