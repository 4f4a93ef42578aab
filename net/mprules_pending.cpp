/*
 * Zero-initialised rule records and the game-over and limit-warning flags.
 */
#include "net/mprules_pending.h"

TeamRules TeamRulesTable[NET_TEAMS] = {};
MultiplayerRules MpRules = {};
std::uint8_t NetGameOver = 0;
std::uint8_t NetLimitWarning = 0;
