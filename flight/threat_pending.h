// PENDING: the threat upkeep and the missile evasion and air-combat entry
// points the plane AI calls. Complete: IsTargetInFlight,
// IsOverFriendlyTerritory, IsPositionFriendly. Missing: the threat scores
// (UpdateThreatTarget drops a threat that no longer aims at the plane and
// turns a plane without an air target on its threat, nothing more), the mission-threat
// test (no threat), the evasion tests (no evasion) and the air-combat and
// evasion manoeuvres (nothing).
#pragma once

#include <cstdint>

#include "core/vecmath.h"
#include "sim/objects.h"

struct Plane;
struct Weapon;

bool IsTargetInFlight(const Plane* plane, std::int16_t flight);
bool IsOverFriendlyTerritory(const Plane* plane, std::uint8_t allegiance);
// The border region under a flight-model position (north, east; m) is allied
// to the allegiance; ground of no region is never friendly.
bool IsPositionFriendly(const Vector3& position, std::uint8_t allegiance);
// The plane's air target is a member of one of the mission's flights.
bool IsTargetInMission(std::int16_t planeId, std::int16_t mission);
// The current plane's threat upkeep (plane loaded in GeneralFlight).
void UpdateThreatTarget();
// The evasion-start test: the missile closes fast enough to evade.
bool IsMissileClosingFast(const Weapon* missile);
// The AVOIDING MISSILE and DOGFIGHTING handlers.
void EvadeMissile(Weapon* missile);
void UpdateDogfight();
// The victim's threat upkeep for its attacker's air target (nothing here).
void UpdateThreat(ObjectId attacker, ObjectId victim);
