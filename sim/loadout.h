// A plane's loadout: its twenty stations armed from its flight's pylon load
// (bay counts, rocket pods, gun rounds, countermeasures), the rearming of the
// player's flight, the stores shown on the plane's shape and taken off as
// they are released, the weapon queries by class, fuel capacity with carried
// tanks, and the jammer strength. Callers: the mission reader and the
// placements, the release code, the landing rearm and the rearm key, the AI.
// Game thread only.
#pragma once

#include <cstdint>

#include "sim/objects.h"
#include "sim/stations.h"

struct Plane;

// Loads the plane's stations from the flight's pylon load, the gun and the
// decoys, then its store shapes and stores mass.
void ArmPlane(Plane* plane, std::int16_t flight);
// Rearms the player's plane (and wingmen with REARM_WINGMEN) and refuels the flight.
void RearmPlayerFlight();
// Makes the station the player's selected one (the avionics follow).
void SelectPlayerStation(std::uint8_t station);
// Shows the plane's stores on its shape (SHOW WEAPONS option).
void SetStoreShapes(Plane* plane);
// The shape the player's aircraft shows for count stores of the type on a
// station (-1 none): on the bay pylons 0-3 the single, double or triple
// rack (a rocket pod always the triple), inside the bays the single store.
std::int16_t PlayerStoreShape(std::uint8_t weaponType, int station, int count);
// Takes a released store's shape off (station 20 and above ignored) and
// counts the weapon fired.
void UpdateStationShapeAfterRelease(std::int16_t plane, int station);

// Weapon queries over stations 0-18 (a station carries a weapon when its
// count is above 0); class is the type row's class byte.
int FindWeaponOfClass(ObjectId plane, int weaponClass);
int FindFlightWeaponOfClass(std::int16_t flight, int weaponClass);
int CountWeaponsOfClass(ObjectId plane, int weaponClass);
// Over all 20 stations: 1 when one carries an air-to-ground weapon.
int HasGroundWeapons(const Plane* plane);
int FlightHasGroundWeapons(std::int16_t flight);

// Fuel capacity in kg: internal, plus the centre tank, plus both wing tanks.
double CalcFuelCapacity(const Plane* plane);
// Fills the tanks to capacity.
void UpdateFuelCapacity(Plane* plane);
// Lowers the fuel to the capacity; 1 when it was lowered.
int ClampFuelToCapacity(Plane* plane);
// The jammer strength of a new plane (type row, ECM pod).
void InitPlaneEcm(ObjectId id);
// 0 for the types that carry no chaff or flares (38, 61-65).
int CanUseCountermeasures(std::uint8_t planeType);

// The pylon shape of the player's aircraft type, loaded on first use after
// the level set-up clears it (-1).
extern std::int16_t Q71PylonShape;
