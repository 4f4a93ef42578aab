// The per-pass update of the planes and their collisions. UpdateMobiles, run
// once per world-update pass by the main loop, brings every plane of every
// active flight forward (timers, damage, wreck removal, the AI's step, the
// animation pairs; then the flight models' moves, the zones refilled in the
// second pass; then the tankers' attachment) and hands the player's plane
// over when another was requested. The collision pass near the camera tests
// planes against the sea, the ground, buildings, ground units and each other.
// Game thread only.
#pragma once

#include <cstdint>

#include "sim/objects.h"

struct Plane;

// 1 on the passes in which computer-flown planes may fire their guns: the AI
// gun clock runs down by the pass's ticks and fires every 4 ticks.
extern std::uint8_t AiGunPass;
extern std::int32_t AiGunClock;

void UpdateMobiles();
void UpdateAllPlanes();
void UpdatePlane(ObjectId id);
void MovePlane(ObjectId id, double smoothing);
void UpdateRefuellingPlane(ObjectId id);
// The eleven animation pairs in checking order: each runs the sequence of
// the new shown state once when the shown bit differs from the wanted bit.
void ApplyAnimationPairs(Plane* plane);
void UpdatePlayerGroundEffects();
// Collision tests of the planes within 3145728 world units of (x, z) on both axes.
void CheckCollisionsNear(std::int32_t x, std::int32_t z);
void CheckPlaneCollisions(Plane* plane);
// Another plane whose areas the current segment hits (not its area 100); -1 none.
ObjectId FindCollidingPlane(const Plane* plane);
// The supershape engine's per-draw callback goes back to none (game main's close).
void ClearShapeCallback();

// Network games only: ticks counted down by each plane drawing pass and reset
// to 15 when it goes negative; a remote player's plane just placed is tested
// for collisions only while it is 7 or more.
extern std::int16_t NetDrawCountdown;

// Planes are drawn and collided within this distance of the eye on x and z.
constexpr std::int32_t PLANE_NEAR_RANGE = 3145728;
