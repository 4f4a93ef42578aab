/*
 * Weak definitions of ApplyChangedFeatures, ResetCameraTracking and the transparent-clouds getter;
 * a strong definition of the same name elsewhere in the link replaces each one.
 */
#include "missions/level_pending.h"

std::uint8_t GameOptionChanged[GAME_OPTION_COUNT] = {};

__attribute__((weak)) void ApplyChangedFeatures(int) {
    for (std::uint8_t& changed : GameOptionChanged) changed = 0;
}
__attribute__((weak)) void ResetCameraTracking() {}
__attribute__((weak)) std::uint8_t GetTransparentCloudsOption() { return GameOptions[OPTION_TRANSPARENT_CLOUDS]; }
