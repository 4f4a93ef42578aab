// PENDING: the AI services that the plane store's state changes and update
// call: the strike-weapon choice (least form: the first air-to-ground weapon
// on a station, which becomes the flight's strike weapon; 0 none), the
// target choice from the flight's contacts (none) and the player plane's
// per-pass checks (nothing).
#pragma once

#include <cstdint>

#include "sim/objects.h"

std::uint8_t ChooseGroundWeapon(ObjectId plane);
bool PickNearestContact(ObjectId plane);
void UpdatePlayerPlane();
