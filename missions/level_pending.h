// The game option services the mission loader, the level loaders and the
// key commands call, declared under their old header (missions/gameopts.h is
// the module; new code includes it). GameOptionChanged is the older spelling
// of GameOptionsChanged.
#pragma once

#include <cstdint>

#include "missions/options_pending.h"

// One changed flag per option byte.
extern std::uint8_t GameOptionsChanged[GAME_OPTION_COUNT];
inline std::uint8_t (&GameOptionChanged)[GAME_OPTION_COUNT] = GameOptionsChanged;
void ApplyChangedFeatures(int all);
void ResetCameraTracking();
std::uint8_t GetTransparentCloudsOption();
