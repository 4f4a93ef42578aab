// PENDING: stand-ins for the plane loadout (arming, store shapes, fuel
// capacity and the player's station selection) that the mission reader, the
// release code and the store returns call: the stations take the flight's
// load with one round each (no bay counts, rocket pod counts, gun rounds or
// countermeasures), then the stores mass is computed; the tanks hold the
// type's internal fuel (no carried tanks); store shapes are not shown; the
// player's station selection sets the station only (no avionics hand-over
// and no ripple-quantity limit).
#pragma once

#include <cstdint>

#include "sim/stations.h"

struct Plane;

// Loads the plane's 20 stations from its flight's pylon load.
void ArmPlane(Plane* plane, std::int16_t flight);
// Fills the plane's tanks to capacity.
void UpdateFuelCapacity(Plane* plane);
// Makes the station the player's selected one.
void SelectPlayerStation(std::uint8_t station);
// Shows the plane's carried stores on its shape.
void SetStoreShapes(Plane* plane);
// Updates the station's store shape after a release (counts the calls).
extern std::int32_t StationShapeUpdates;
void UpdateStationShapeAfterRelease(std::int16_t plane, int station);
// Lowers the fuel to the capacity; 1 when it was lowered.
int ClampFuelToCapacity(Plane* plane);
