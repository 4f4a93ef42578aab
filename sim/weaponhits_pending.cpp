// PENDING: see weaponhits_pending.h.
#include "sim/weaponhits_pending.h"

__attribute__((weak)) int CheckWeaponHitsMobiles(Weapon*) { return 0; }
