// Weapon impact: after each flight step of a weapon simulated here its path
// of the pass is tested against mobiles, the tile's buildings, the terrain and
// the sea; the first thing hit ends the weapon with its crater, the other
// players are told it is gone, and it is deleted. Game thread only.
#pragma once

#include <cstdint>

#include "sim/objects.h"

struct Weapon;

// Impact kinds.
enum : std::int16_t { IMPACT_NONE = 0, IMPACT_MOBILE = 1, IMPACT_TERRAIN = 2, IMPACT_BUILDING = 3 };

// The impact test of one weapon (called while it is on the map).
void CheckWeaponImpact(Weapon* weapon);
// The crater of an impact (ring kind by type; none for type 91).
void AddWeaponCrater(Weapon* weapon, int impactKind);
// The crater ring kind of a weapon type: 1 guns and debris (not 91), 78
// sabots and shells, 0 none (91), 80 the rest.
int WeaponCraterRing(std::uint8_t type);
// The damage the weapon does to a building element (the damage table's
// building row of its kind); 0 for no element or one already destroyed.
int GetStaticWeaponDamage(const Weapon* weapon, ObjectId element);
// Empties the list of damaged static elements sent to the other players (mission load).
void ClearDamagedElements();

// The blast radius (world units) of a weapon type; 0 for no blast: 6400 for
// 29 and 36-38, 3200 for 46 and 79, 800 for 43.
std::int32_t WeaponBlastRadius(std::uint8_t type);
// The area burst of the types with a blast radius r: every plane and ground
// unit in the 3 x 3 zone cells around the weapon lying strictly within r on
// each axis is hit (another player's plane is sent the hit).
void ApplyBlastDamage(Weapon* weapon);
// A registered hit of `damage` on a building element (collision events):
// the element's shape takes the damage (its damage area's result is the
// value returned; 0 when the element is missing or the probe finds no shape,
// which leaves its damage alone), debris when the damage crosses a quarter,
// the destruction's logs at 100, the network list, the AWACS marker and the
// shooter's radio call.
int DamageStatic(std::int16_t shooter, std::int16_t element, int damage, Weapon* weapon);

// Building elements damaged since the list was last sent (network games).
constexpr int MAX_DAMAGED_ELEMENTS = 250;
extern ObjectId DamagedElements[MAX_DAMAGED_ELEMENTS];
extern std::int32_t DamagedElementCount;
