#include "sim/gamestate.h"

std::uint8_t NetGameActive = 0;
GameTime GameClock = {};
