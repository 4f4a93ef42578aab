/*
 * Weak, empty default of the per-frame damage-blink timer.
 */
#include "flight/level_pending.h"

__attribute__((weak)) void UpdateDamageBlink() {}
