// PENDING: see stopfx_pending.h.
#include "sound/stopfx_pending.h"

__attribute__((weak)) void StopEffectSounds() {}
