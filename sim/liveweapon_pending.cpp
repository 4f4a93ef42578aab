// PENDING: see liveweapon_pending.h.
#include "sim/liveweapon_pending.h"

#include "sim/weapons_pending.h"

Weapon* FindLiveWeapon(ObjectId permanentId) {
    Weapon* weapon = GetWeapon(permanentId);
    // Free slots and weapons flagged dead are treated as absent, so callers only get live weapons.
    if (weapon == nullptr || weapon->isFree || (weapon->flags & WEAPON_DEAD)) return nullptr;
    return weapon;
}
