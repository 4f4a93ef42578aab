// The player's current target: the targeting mode chosen from the master
// mode and the selected weapon, stepping through the shoot list, the nearest
// tanker, the per-frame resolution into a world record, terrain masking, and
// the shoot target the selected weapon is fired at. Also the terrain sight
// tests the AI, the sweeps and the views use. Game thread only.
#pragma once

#include <cstdint>

#include "core/fixmath.h"
#include "sim/objects.h"

constexpr std::uint8_t TARGETING_NONE = 13;

extern std::uint8_t TargetingMode;
// The target stepped to; -1 none (the points are 32600 and 32601).
extern ObjectId CurrentTarget;
// The record (its position) the current target resolved to this frame; null none.
extern IntVector* CurrentTargetObject;
// The id that resolved this frame; -1 none.
extern ObjectId ResolvedTargetId;
// The record the selected weapon is fired at; null none.
extern IntVector* ShootTarget;
extern ObjectId NearestTankerId;

void ResetTargetState();
// The current target becomes the object (id and record); the shoot list's
// build and toggle make their pick current through it.
void SetCurrentTarget(ObjectId id);
void SelectTargetingMode();
void CycleTarget();
void CyclePreviousTarget();
ObjectId FindNearestTanker();
// The next live plane of an active flight after the start slot, wrapping at
// the highest slot in use, examining at most as many slots as planes exist;
// filter 0 any, 1 not an enemy of the player, 2 not an ally. -1 none.
ObjectId NextPlaneOfSide(ObjectId start, int filter);
void UpdateCurrentTarget();
void UpdateShootTarget();
int IsTargetInWeaponRange(ObjectId id);
// 1 when terrain hides the object from the camera eye. Planes and ground
// units are re-tested every 20 calls while visible and 19 while masked.
int IsTargetMasked(ObjectId id);
// 1 when the terrain does not block the line from the position (world units)
// to the object; 0 without an object or a position.
int HasLineOfSight(ObjectId id, const IntVector* position);
// Non-zero while the current target resolves to a record (the music reads it).
int TargetTracking();
// Non-zero while a shoot target is set (the music reads it).
int TargetLocked();
// Resets the masking counters' one-time start (tests).
void ResetTargetMasking();
