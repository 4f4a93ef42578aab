// PENDING: the game option services that the mission loader and the level
// loaders call, under their owners' names, until the options issue builds
// them: applying the changed options, the camera tracking's reset and the
// TRANSPARENT CLOUDS option. Applying does nothing and clears the changed
// flags; the clouds option reads its option byte.
#pragma once

#include <cstdint>

#include "missions/options_pending.h"

// One changed flag per option byte.
extern std::uint8_t GameOptionChanged[GAME_OPTION_COUNT];
void ApplyChangedFeatures(int all);
void ResetCameraTracking();
constexpr int OPTION_FLASH_CLOUDS = 31;
constexpr int OPTION_TRANSPARENT_CLOUDS = 44;
std::uint8_t GetTransparentCloudsOption();
