// PENDING: the parachutes are not built: the camera asks whether the player
// hangs under one (never, yet); a parachute added for a crew that ejects is
// not drawn or moved (the calls only count); the player's parachute after an
// ejection is handle 0.
#pragma once

#include <cstdint>

#include "sim/objects.h"

int PlayerHasParachute();
// A parachute at x, y, z (world units) for the plane's crew.
void AddParachute(ObjectId plane, std::int32_t x, std::int32_t y, std::int32_t z, int value, int kind);
extern int ParachutesAdded;
// The player's parachute after an ejection from the plane; its handle.
std::int16_t AddPlayerParachute(ObjectId plane);
