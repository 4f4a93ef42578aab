#include "ai/groundattack.h"

#include <cmath>

#include "ai/planelife_pending.h"
#include "ai/zones.h"
#include "sim/groups.h"
#include "sim/loadout.h"
#include "sim/sides.h"

namespace {

constexpr int LAST_GUN_TYPE = 3;          // weapon types 0-3: none and the guns
constexpr int AIR_WEAPONS = 1;             // the weapon class of air-to-air weapons
constexpr double NO_GROUP_YET = 4e13;     // m2: the starting bound of the search

}  // namespace

bool IsWinchester(ObjectId plane) {
    return FindWeaponOfClass(plane, AIR_WEAPONS) <= LAST_GUN_TYPE && ChooseGroundWeapon(plane) <= LAST_GUN_TYPE;
}

std::int16_t FindEnemyGroupNear(std::uint8_t allegiance, double north, double east, double radius) {
    GroupZoneCell* cell = GetGroupZone(zoneIndexOfMetres(east), zoneIndexOfMetres(north));
    if (!cell) return -1;
    std::int16_t found = -1;
    double best = NO_GROUP_YET;
    for (Group* group = cell->head; group; group = NextZonedGroup(group)) {
        if (group->memberCount <= 0 || !AreEnemies(allegiance, group->allegiance)) continue;
        const double dn = group->posMetres[0] - north;
        const double de = group->posMetres[1] - east;
        if (!(std::fabs(dn) < radius && std::fabs(de) < radius)) continue;
        const double d2 = dn * dn + de * de;
        if (d2 < best) {
            best = d2;
            found = group->id;
        }
    }
    return found;
}
