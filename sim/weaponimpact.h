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
