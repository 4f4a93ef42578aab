/*
 * Defines the warning voice's enable byte, the emitter count and a weak SetMusicState that does
 * nothing.
 */
#include "sound/level_pending.h"

std::uint8_t BettyEnabled = 0;
int SoundEmitterCount = 0;

__attribute__((weak)) void SetMusicState(int) {}
