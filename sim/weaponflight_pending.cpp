// PENDING: see weaponflight_pending.h.
#include "sim/weaponflight_pending.h"

#include "sim/cg_targ.h"
#include "sim/objects.h"
#include "sim/weapons.h"

// Weak definition: when sim/weaponimpact.cpp's strong DamageStatic is linked, the linker uses that
// one instead. This one clamps the hit to 0-100 before adding, so the stored sum saturates at 100.
__attribute__((weak)) int DamageStatic(std::int16_t, std::int16_t element, int damage, Weapon*) {
    Static* target = GetStatic(element);
    if (!target) return 0;
    const int sum = target->damage + (damage < 0 ? 0 : damage > 100 ? 100 : damage);
    target->damage = static_cast<std::uint8_t>(sum > 100 ? 100 : sum);
    return target->damage >= 100 ? 1 : 0;
}
