// PENDING: the AI services that the plane store's state changes and update
// call: the target choice from the flight's contacts (none) and the player
// plane's per-pass checks (least form: the pull-up warning's terrain
// look-ahead with 60.96 m of clearance).
#pragma once

#include <cstdint>

#include "sim/objects.h"

bool PickNearestContact(ObjectId plane);
void UpdatePlayerPlane();
// The clearance (m) above the terrain the player's pull-up look-ahead keeps
// (passed as a negative margin: the look-ahead measures margins downward).
constexpr double PLAYER_GROUND_CLEARANCE = 60.96;
