// PENDING: see loadout_pending.h.
#include "sim/loadout_pending.h"

#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/stations.h"
#include "sim/wpalien.h"

// Counts UpdateStationShapeAfterRelease calls with a valid plane and station, which is their only
// effect.
std::int32_t StationShapeUpdates = 0;

void ArmPlane(Plane* plane, std::int16_t flight) {
    const Flight* record = GetFlightSlot(flight);
    if (!plane || !record) return;
    for (int station = 0; station < PLANE_STATIONS; ++station) {
        plane->stations[station].weaponType = record->pylonLoad[station];
        // Any non-zero type gets one store and type 0 none; there is no gun or decoy set-up.
        plane->stations[station].count = record->pylonLoad[station] ? 1 : 0;
    }
    SetStoreShapes(plane);
    CalcStoresMass(plane);
}

void UpdateFuelCapacity(Plane* plane) {
    if (!plane || plane->type >= PLANE_TYPE_COUNT) return;
    // Capacity is the type's internal fuel alone; an out-of-range type leaves the fuel unchanged.
    plane->fuel = PlaneTypeTable[plane->type].internalFuel;
}

void SelectPlayerStation(std::uint8_t station) {
    if (Plane* plane = GetPlane(PlayerPlaneId)) plane->selectedStation = station;
}

void SetStoreShapes(Plane*) {}

void UpdateStationShapeAfterRelease(std::int16_t plane, int station) {
    if (!GetPlane(plane) || station < 0 || station >= PLANE_STATIONS) return;
    ++StationShapeUpdates;
}

int ClampFuelToCapacity(Plane* plane) {
    if (!plane || plane->type >= PLANE_TYPE_COUNT) return 0;
    // Capacity here is internal fuel only: with 5000 internal, 6200 is cut to 5000 and 1 is
    // returned.
    const float capacity = PlaneTypeTable[plane->type].internalFuel;
    if (plane->fuel <= capacity) return 0;
    plane->fuel = capacity;
    return 1;
}
