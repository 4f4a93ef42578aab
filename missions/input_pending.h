// PENDING: the "GAME.CFG" writer and the detail setter, until the options
// issue builds them: WriteGameCfg only counts its calls, SetDetailOption sets
// option byte 27.
#pragma once

#include "missions/level_pending.h"

void WriteGameCfg(int customFeatures);
extern int GameCfgWrites;
void SetDetailOption(int level);
constexpr int OPTION_CONTROL = 14;
constexpr int OPTION_DETAIL = 27;
constexpr int OPTION_SPEECH_QUALITY = 42;
