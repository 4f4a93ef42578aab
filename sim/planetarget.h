// The targets of computer-flown planes and weapons hitting planes: the air
// target choice (kept, the formation mate's, the zone search, the contacts),
// the ground target choice (air defences near the plane, a unit of the
// flight's target group), the air-defence searches by zone, the flight's
// entry into a dogfight, and the test of a weapon's step against the planes
// near it with the hit's damage. Callers: the plane AI (ai/), SetPlaneAIMode,
// the weapons' impact test. Game thread only.
#pragma once

#include <cstdint>

#include "sim/objects.h"

struct Plane;
struct Weapon;

// 1 when the plane has a hostile air target afterwards.
int PickAirTarget(ObjectId id);
// An air target among the flight's members; 1 when chosen. With the check
// flag a member must also pass the AI's detection test.
int PickTargetInFlight(ObjectId id, std::int16_t flight, int check);
int PickGroundTarget(ObjectId id);
int PickGroupTarget(ObjectId id, std::int16_t group);
int PickAirDefenceTarget(ObjectId id);
// The nearest air-defence unit of a side at war with the allegiance that is
// engaging air within range (metres) of the point, searched over the 3 x 3
// group zone cells around it; -1 none.
ObjectId FindNearestAirDefence(std::uint8_t allegiance, double north, double east, double range);
// The first member of the nearest enemy air-defence group of the point's own
// zone cell within range; -1 none.
ObjectId FindEnemyAirDefenceGroup(std::uint8_t allegiance, double north, double east, double range);
// The AI's current plane (the caller hands it over), when it leads its
// flight, takes the flight into a fight.
void EngageAsFlight(ObjectId id);
// The ground unit exists and is neither destroyed nor free.
bool IsGroundTargetValid(ObjectId plane, ObjectId gbasedId);

// The weapon's step (the current collision segment) against ground units and
// planes; the number of objects hit.
int CheckWeaponHitsMobiles(Weapon* weapon);
int CheckWeaponHitsPlanes(Weapon* weapon);
// The damage of a weapon that hit a local plane, then RegisterHit.
void HitPlaneWithWeapon(Plane* plane, Weapon* weapon);
int IsAntiAirMissileType(std::uint8_t type);
