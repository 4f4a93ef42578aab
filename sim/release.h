// Weapon release and firing: from a decision to fire to a weapon in flight.
// For the player every frame from the controls pass (the trigger's release
// request, the bay doors, single, ripple and salvo release, the gun and its
// animation); for computer-flown planes the shoot tests and releases the AI
// calls; the launch range estimate; and the Quick Combat return of spent
// stores (the jettisons and tank drops are sim/jettison.h). Game thread only.
#pragma once

#include <cstdint>

#include "sim/objects.h"

struct Plane;

// The player's release state (the stores page gives mode, quantity and interval).
extern std::int16_t RippleCount;       // releases left in the running ripple
extern std::int16_t RippleTimer;       // ticks to the next ripple release
extern std::uint8_t RippleType;        // the type being rippled (the remembered type)
extern std::int16_t GunAnimationTimer; // ticks the gun's firing animation still runs
// The bomb-bay doors' shape variable of the player's shape ("BOMB_BAY_VAL"),
// or null without the block. Tests may replace the lookup.
extern std::int16_t* (*FindBombBayVariable)(std::int16_t shape);
// Presses the display command "OpenCloseBay" (opens or closes the main bay).
// Tests may replace it.
extern void (*PressBayButton)();

// Per frame, from the player's controls.
void UpdatePlayerWeaponRelease();
// One release from the player's selected station.
void ReleaseSelectedWeapon();
// One release from a station of any plane.
void ReleaseStoreFromStation(ObjectId plane, int station, ObjectId target);
// The AI's air-to-air shot from its selected station.
void FireSelectedWeapon(ObjectId plane);
// The AI's ground-attack shot; true when fired.
bool FireWeaponOfType(ObjectId plane, std::uint8_t type);
// The AI's shoot tests (the current AI plane of GeneralFlight).
int CanAIFireAirToAir(std::uint8_t type);
int CanAIReleaseGroundWeapon(std::uint8_t type);
std::uint8_t ChooseAirToAirStation(ObjectId plane);
int HasIncomingMissile(ObjectId plane);
// distance + 700 for guns, + 250 for rocket pods, + 500 for anything else.
std::int32_t AddAttackStandoff(std::uint8_t type, std::int32_t distance);
// The range (m) at which the type launched now reaches the plane's air target.
double CalcLaunchRange(const Plane* plane, std::uint8_t type);
// The release point of a station: the plane's position plus the station
// offset turned by the plane's attitude (world units).
IntVector StationReleasePoint(const Plane& plane, int station);
// A station offset turned by an attitude (heading, then pitch, then roll),
// each component divided by 40960.
IntVector RotateStationOffset(Angle pitch, Angle heading, Angle roll, IntVector offset);

// Shared by the player's and the AI's releases: where and how a store leaves
// a station (world units, angles, knots), rounds taken off a station with
// their mass, and a radio call from a plane to its flight.
struct ReleaseLaunch {
    IntVector point;
    Angle pitch, heading;
    std::int32_t speed;
};
ReleaseLaunch launchFromStation(const Plane& plane, int station, std::uint8_t type, bool minimumSpeed);
void takeStationRounds(Plane& plane, int station, int n);
void radioFromPlaneToFlight(int kind, const Plane& plane);

// Quick Combat: spent stores come back after 1500 ticks, in the order fired.
// A store is a station index, or 75 for a flare, 76 for chaff.
struct StoreReturn {
    std::int16_t store;
    std::int16_t ticks;      // left; only the head counts down
    std::int16_t headTicks;  // the head's ticks when this was queued
    StoreReturn* next;
};
extern StoreReturn* StoreReturnQueue;
void QueueStoreReturn(std::int16_t store);
void UpdateStoreReturns();
void ResetStoreReturns();
void PopStoreReturn();
void FreeStoreReturns();
