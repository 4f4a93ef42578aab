/*
 * Weak definitions of the "GAME.CFG" writer and the detail setter; any strong definition linked in
 * takes their place.
 */
#include "missions/input_pending.h"

#include "missions/options_pending.h"

int GameCfgWrites = 0;

__attribute__((weak)) void WriteGameCfg(int) { ++GameCfgWrites; }
__attribute__((weak)) void SetDetailOption(int level) { GameOptions[OPTION_DETAIL] = static_cast<unsigned char>(level); }
