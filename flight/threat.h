// Threat upkeep and side queries: each computer-flown plane remembers the
// enemy plane that threatens it most (threatPlane, threatScore) beside its
// air target. These routines keep that memory current, let the AI turn on its
// threat, and answer the target, flight and territory questions of the AI.
// Game thread only.
#pragma once

#include <cstdint>

#include "core/vecmath.h"
#include "sim/objects.h"

struct Plane;

// The margin by which a new threat or the threat over the air target must score better.
constexpr float THREAT_SWITCH_MARGIN = 0.2f;

// The loaded plane's threat exists, targets it, is not allied, neither dead nor free.
bool IsThreatValid();
// The same for any plane, and false while its threat is on the ground.
bool IsThreatOfPlane(ObjectId planeId);
// The attacker has the victim as its air target: the victim's threat memory
// is refreshed or taken over when the attacker scores better by the margin
// and is among the victim flight's contacts (a radio call follows).
void UpdateThreat(ObjectId attacker, ObjectId victim);
// The loaded plane turns on its threat when it scores better than the air
// target by the margin (or takes its leader's target under a negative threat
// score); an invalid threat is forgotten.
void UpdateThreatTarget();
// The plane's air target is a member of one of the mission's flights.
bool IsTargetInMission(std::int16_t planeId, std::int16_t mission);
// The plane has an air target and it is one of the flight's members.
bool IsTargetInFlight(const Plane* plane, std::int16_t flight);
bool IsOverFriendlyTerritory(const Plane* plane, std::uint8_t allegiance);
// The border region under a flight-model position (north, east; m) is allied
// to the allegiance; ground of no region is never friendly.
bool IsPositionFriendly(const Vector3& position, std::uint8_t allegiance);
