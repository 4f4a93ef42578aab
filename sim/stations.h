// Stores and weapon stations: every plane carries its weapons, pods and tanks
// on 20 stations (station 19 the gun). The searches that pick a station (by
// type, class, seeker or the air-to-air preference list, with the twin rule
// for stations 0-3), the player's station stepping, the selected weapon's
// rounds, the stores' mass and drag, where a station sits on the player
// aircraft's shape, and closing the side bays. Called by arming, the release
// code, the AI, the weapon keys and the cockpit. Game thread only.
#pragma once

#include <cstdint>

#include "core/fixmath.h"
#include "sim/objects.h"

struct Plane;

constexpr std::uint8_t GUN_STATION = 19;
constexpr std::uint8_t NO_STATION = 20;

// First station carrying the type with rounds; 20 when none.
std::uint8_t FindStationWithWeapon(ObjectId plane, std::uint8_t type);
// 1 when any station carries the type with rounds; 0 (also for no plane).
int HasWeapon(ObjectId plane, std::uint8_t type);
// Stations carrying the type with rounds.
int CountStationsWithWeapon(ObjectId plane, std::uint8_t type);
// First station with rounds that is not a laser or targeting pod or decoy, twin rule; 20 none.
std::uint8_t GetFirstWeaponStation(ObjectId plane);
// First class-1 station with rounds (not 71, 72, 74), twin rule; the gun when none; 20 without a plane.
std::uint8_t FindAirToAirStation(ObjectId plane);
// The same for class 2 and type 1.
std::uint8_t FindGroundAttackStation(ObjectId plane);
// The player's weapon keys: the next station of the class; see stations.cpp.
std::uint8_t SelectNextPlayerWeapon(int weaponClass);
std::uint8_t SelectNextStationByClass(std::uint8_t weaponClass);
std::uint8_t SelectNextStationBySeeker(std::uint8_t seeker);
std::uint8_t SelectNextStationSameWeapon(std::uint8_t weaponClass);
std::uint8_t SelectNextAirToAirStation();
// Rounds of the player's selected weapon: the gun's, or the sum over every
// station carrying the selected type.
int GetSelectedWeaponCount();
// Where a station sits on the player aircraft's shape ("PYLONS"); (0, 0, 0)
// for other planes or without the block.
IntVector GetStationOffset(const Plane* plane, int station);
// Closes the open side bay of station 5, else of station 4 (player's plane).
void CloseSideBays();
// Stores mass from the stations; for the player's plane also the stores drag.
void CalcStoresMass(Plane* plane);
// Takes n stores of a station off the mass (and the player's drag), not below 0.
void RemoveStoresMass(Plane* plane, int station, int n);
// The twin of a station 0-3 (1, 0, 3, 2); the station itself otherwise.
int TwinStation(int station);
