// The per-pass update of the planes: UpdateMobiles, run once per world-update
// pass by the main loop, brings every plane of every active flight forward
// (the AI's step, then the flight models' moves, the zones refilled in the
// second pass) and hands the player's plane over when another was requested.
#pragma once

#include <cstdint>

#include "sim/objects.h"

// 1 on the passes in which computer-flown planes may fire their guns: the AI
// gun clock runs down by the pass's ticks and fires every 4 ticks.
extern std::uint8_t AiGunPass;
extern std::int32_t AiGunClock;

void UpdateMobiles();
void UpdateAllPlanes();
void UpdatePlane(ObjectId id);
void MovePlane(ObjectId id, double smoothing);
void UpdatePlayerGroundEffects();
void CheckCollisionsNear(std::int32_t x, std::int32_t z);
// The supershape engine's per-draw callback goes back to none (game main's close).
void ClearShapeCallback();
