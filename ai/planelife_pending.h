// PENDING: the AI services that the plane store's state changes and update
// call: the target choice from the flight's contacts (none) and the player plane's
// per-pass checks (nothing); the player's engage order (never given).
#pragma once

#include <cstdint>

#include "sim/objects.h"

bool PickNearestContact(ObjectId plane);
void UpdatePlayerPlane();
// Set by the player's engage order to the player's flight (the comms menu,
// not built): 0 until then, so the player's wingmen take up no fight on their own.
extern std::uint8_t PlayerFlightEngaged;
