/*
 * Weak StartNoise and StopNoise that only toggle NoiseChannelOn; any strong definition replaces
 * them.
 */
#include "sound/awacs_pending.h"

std::uint8_t NoiseChannelOn = 0;

__attribute__((weak)) void StartNoise() { NoiseChannelOn = 1; }
__attribute__((weak)) void StopNoise() { NoiseChannelOn = 0; }
