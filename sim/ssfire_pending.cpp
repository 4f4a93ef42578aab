#include "sim/ssfire_pending.h"

#include "core/fixmath.h"
#include "render/ss.h"
#include "sim/objects.h"
#include "sim/weapons.h"
#include "sim/weapontypes.h"

int ssFireWeapon(const std::int16_t* launch) {
    // The kind comes from a template's ten-bit field: one past the type table fires nothing.
    if (launch[6] < 0 || launch[6] >= WEAPON_TYPE_ROWS) return 0;
    // A kind whose in-flight shape this level has not loaded cannot fly (the
    // launch would take the next instance of the type).
    const WeaponType& row = WeaponTypeTable[launch[6]];
    if (row.instances[(row.nextInstance + 1) % WEAPON_INSTANCES] == -1) return 0;
    // The camera is kept in 16.16 whole units, weapons in world units (1/256 of a whole unit).
    const std::int32_t x = (EyePosition.x >> 8) + launch[0] * 256;
    const std::int32_t y = (EyePosition.y >> 8) + launch[1] * 256;
    const std::int32_t z = (EyePosition.z >> 8) + launch[2] * 256;
    Weapon* weapon = CreateWeapon(x, y, z, static_cast<Angle>(launch[3]), static_cast<Angle>(launch[4]),
                                  static_cast<Angle>(launch[5]), 0, static_cast<std::uint8_t>(launch[6]), -1, -1, 0);
    return weapon != nullptr ? 1 : 0;
}

void InstallSuperShapeWeaponHook() { SuperShapeHooks.fireWeapon = ssFireWeapon; }
