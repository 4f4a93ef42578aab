/*
 * Sheds stores from airborne planes through the station release call. jettison walks every
 * station, skipping the gun and the targeting pod, and empties the ground-class ones, plus air and
 * fuel classes when everything is asked for; dropTanks releases tanks of one type station by
 * station. JettisonInProgress is raised only around the station loop. Both end by lowering fuel to
 * the new capacity, and the player's entry points then reset the HUD mode.
 */
#include "sim/jettison.h"

#include <cstdio>

#include "cockpit/hudvars.h"
#include "input/controls_pending.h"
#include "net/netstore.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/loadout.h"
#include "sim/release.h"
#include "sim/stations.h"
#include "sim/weapons.h"
#include "sim/weapontypes.h"
#include "sim/wpalien.h"

namespace {

const WeaponType* rowOf(std::uint8_t type) { return GetWeaponTypeRow(type); }

void jettison(ObjectId id, bool everything) {
    Plane* plane = GetPlane(id);
    if (!plane || plane->onGround) return;
    const Flight* flight = GetFlightSlot(plane->flight);
    const bool active = flight && flight->active;
    JettisonInProgress = 1;
    for (int s = 0; s < PLANE_STATIONS; ++s) {
        const std::uint8_t type = plane->stations[s].weaponType;
        const WeaponType* row = rowOf(type);
        if (!row || type == WEAPON_TYPE_CANNON || type == WEAPON_TYPE_TIALD_POD) continue;
        const std::uint8_t c = row->weaponClass;
        if (!(c == WEAPON_CLASS_GROUND || (everything && (c == WEAPON_CLASS_AIR || c == WEAPON_CLASS_FUEL)))) continue;
        // Planes whose flight is missing or inactive keep their stores.
        if (!active) continue;
        while (plane->stations[s].count > 0) {
            const std::int16_t before = plane->stations[s].count;
            ReleaseStoreFromStation(id, s, -1);
            if (plane->stations[s].count >= before) break;  // never spin on a station that did not release
        }
        // CRV7 stations also lose their shape and their network store, and their count is forced
        // to zero whatever the loop left.
        if (type == WEAPON_TYPE_CRV7) {
            UpdateStationShapeAfterRelease(id, s);
            SendNetRemoveStore(id, s);
            plane->stations[s].count = 0;
        }
    }
    JettisonInProgress = 0;
    ClampFuelToCapacity(plane);
}

void dropTanks(ObjectId id, std::uint8_t type, int tanks) {
    Plane* plane = GetPlane(id);
    if (!plane || plane->onGround) return;
    for (int i = 0; i < tanks; ++i) {
        const std::uint8_t s = FindStationWithWeapon(id, type);
        // If fewer stations carry the type than tanks were asked for, the loop just stops early.
        if (s == NO_STATION) break;
        ReleaseStoreFromStation(id, s, -1);
    }
    ClampFuelToCapacity(plane);
}

}  // namespace

void JettisonAllStores(ObjectId id) {
    const Plane* plane = GetPlane(id);
    if (!plane || plane->onGround) return;
    jettison(id, true);
    if (id != PlayerPlaneId) return;
    hudmode = 3;
    SelectPlayerStation(FindAirToAirStation(id));
    std::snprintf(MODENAME, sizeof MODENAME, "%s", " AA HUD");
    FIREMODE = 0;
}

void JettisonStores(ObjectId id) {
    const Plane* plane = GetPlane(id);
    if (!plane || plane->onGround) return;
    jettison(id, false);
    // The player's mode is changed only from hudmode 4.
    if (id == PlayerPlaneId && hudmode == 4) SelectAAMode();
}

void DropFuelTanks(ObjectId id) { dropTanks(id, WEAPON_TYPE_WING_FUEL, 2); }
void DropCentreTank(ObjectId id) { dropTanks(id, WEAPON_TYPE_CENTRE_FUEL, 1); }

