// PENDING: the weapon selection, release and ejection services of the
// simulation core that the key commands and the controls pass call, until
// the weapons and crash issues build them: the station steps answer the next
// station holding a weapon of the class (19 the gun when none), the release
// step consumes the release request, the ejection makes the player an
// ejected pilot (player mode 9), damage is recorded.
#pragma once

#include <cstdint>

#include "sim/objects.h"

// The next station after the selected one carrying a weapon of the class (1
// air-to-air, 2 air-to-ground), 20 without a plane.
std::uint8_t SelectNextPlayerWeapon(int weaponClass);
std::uint8_t FindGroundAttackStation(ObjectId plane);
std::uint8_t FindAirToAirStation(ObjectId plane);
// The weapon class of a weapon type here: 1 air-to-air, 2 air-to-ground, 0 none.
int WeaponClassOf(std::uint8_t weaponType);
// Whether fire repeats while the trigger is held (the weapon table's repeat
// byte; here only the gun, type 1).
bool WeaponRepeats(std::uint8_t weaponType);
// Clears the impact predictor (counts the calls).
void ResetImpactPredictor();
extern int ImpactPredictorResets;
// Per-frame release of the player's selected weapon: consumes the release request.
void UpdatePlayerWeaponRelease();
extern int WeaponReleases;
// The player leaves the plane: player mode 9 (nothing in a network game).
void EjectPlayer();
extern ObjectId EjectedPilotId;
// Damages a plane; 400 destroys it.
void DamagePlane(ObjectId plane, int damage, int kind);
extern int LastPlaneDamage;
