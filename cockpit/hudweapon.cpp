/*
 * Keeps the HUD's view of the selected weapon up to date from the player plane's selected station.
 * The weapon type's table row gives the minimum range. The launch-range estimate is converted from
 * metres to 8-foot units. The type picks the WEAPRANGE cue, except in refuelling mode.
 */
#include "cockpit/hudweapon.h"

#include "cockpit/hudvars.h"
#include "core/vecmath.h"
#include "sim/gamestate.h"
#include "sim/release.h"
#include "sim/stations.h"
#include "sim/weapontypes.h"
#include "sim/wpalien.h"

std::int32_t HudWeaponMinRange = 0;
std::int32_t HudLaunchRange = 0;

namespace {

constexpr std::uint8_t HUD_MODE_REFUEL = 6;
constexpr std::uint8_t TYPE_S225 = 8;
constexpr std::uint8_t TYPE_R77 = 13;
constexpr std::uint8_t TYPE_R77R = 14;

std::int32_t toEightFoot(double metres) {
    const double units = metres * METRES_TO_EIGHT_FEET;
    if (!(units == units) || units <= 0.0) return 0;  // no reach (or an estimate gone bad)
    // Clamping before the cast keeps an estimate too far to fit in 32 bits from overflowing; it
    // reads as INT32_MAX.
    if (units >= 2147483647.0) return INT32_MAX;
    return static_cast<std::int32_t>(units);
}

std::uint8_t rangeCueOf(std::uint8_t type) {
    switch (type) {
    case WEAPON_TYPE_AIM120C:
    case TYPE_R77: return 1;
    case WEAPON_TYPE_AIM120R:
    case TYPE_S225:
    case TYPE_R77R: return 2;
    default: return 0;
    }
}

}  // namespace

void UpdateHudWeaponRange() {
    const Plane* plane = GetPlane(PlayerPlaneId);
    if (plane == nullptr) return;
    std::uint8_t type = 0;
    HudWeaponMinRange = 0;
    HudLaunchRange = 0;
    // A selectedStation of NO_STATION or more means nothing is selected: both ranges stay 0 and
    // type stays 0, so the cue becomes 0.
    if (plane->selectedStation < NO_STATION) {
        type = plane->stations[plane->selectedStation].weaponType;
        if (const WeaponType* row = GetWeaponTypeRow(type)) HudWeaponMinRange = row->minRange;
        HudLaunchRange = toEightFoot(CalcLaunchRange(plane, type));
    }
    // In refuelling mode the ranges are still refreshed, but WEAPRANGE keeps whatever value it had
    // before.
    if (hudmode == HUD_MODE_REFUEL) return;
    WEAPRANGE = rangeCueOf(type);
}
