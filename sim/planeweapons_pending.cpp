/*
 * Reports 1 as soon as a station below the last one holds a loaded weapon whose type row is of the
 * ground class. Types without a row are skipped.
 */
#include "sim/planeweapons_pending.h"

#include "sim/weapontypes.h"
#include "sim/wpalien.h"

int HasGroundWeapons(const Plane* plane) {
    if (!plane) return 0;
    for (int station = 0; station < PLANE_STATIONS - 1; ++station) {
        const WeaponStation& s = plane->stations[station];
        if (s.count <= 0) continue;
        const WeaponType* row = GetWeaponTypeRow(s.weaponType);
        if (row && row->weaponClass == WEAPON_CLASS_GROUND) return 1;
    }
    return 0;
}
