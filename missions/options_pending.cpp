#include "missions/options_pending.h"

std::uint8_t GameOptions[GAME_OPTION_COUNT] = {};
