#include "sim/loadout_pending.h"

#include "sim/flights.h"
#include "sim/wpalien.h"

void ArmPlane(Plane* plane, std::int16_t flight) {
    const Flight* record = GetFlightSlot(flight);
    if (!plane || !record) return;
    for (int station = 0; station < PLANE_STATIONS; ++station) {
        plane->stations[station].weaponType = record->pylonLoad[station];
        plane->stations[station].count = record->pylonLoad[station] ? 1 : 0;
    }
}

void UpdateFuelCapacity(Plane* plane) {
    if (!plane || plane->type >= PLANE_TYPE_COUNT) return;
    plane->fuel = PlaneTypeTable[plane->type].internalFuel;
}

std::uint8_t GetFirstWeaponStation(std::int16_t id) {
    const Plane* plane = GetPlane(id);
    if (!plane) return 20;
    for (int station = 0; station < PLANE_STATIONS; ++station) {
        const WeaponStation& s = plane->stations[station];
        if (s.count > 0 && s.weaponType != 71 && s.weaponType != 72 && s.weaponType != 74)
            return static_cast<std::uint8_t>(station);
    }
    return 20;
}
