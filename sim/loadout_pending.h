// PENDING: stand-ins for the plane loadout and stations (Parts of the stores
// and weapon stations) that the mission reader calls when it finishes a
// flight: the stations take the flight's load with one round each (no bay
// counts, rocket pod counts, gun rounds, countermeasures, store shapes or
// stores mass), the tanks hold the type's internal fuel (no carried tanks),
// and the first station with rounds is the selected one (no twin rule).
#pragma once

#include <cstdint>

struct Plane;

// Loads the plane's 20 stations from its flight's pylon load.
void ArmPlane(Plane* plane, std::int16_t flight);
// Fills the plane's tanks to capacity.
void UpdateFuelCapacity(Plane* plane);
// The first station with a count above 0 that is not a pod (71, 72, 74); 20 when none.
std::uint8_t GetFirstWeaponStation(std::int16_t plane);
