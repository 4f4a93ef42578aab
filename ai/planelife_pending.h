// PENDING: the AI services that the plane store's state changes and update
// call: the strike-weapon choice (least form: the first air-to-ground weapon
// on a station, which becomes the flight's strike weapon; 0 none); the
// player's engage order (never given).
#pragma once

#include <cstdint>

#include "sim/objects.h"

std::uint8_t ChooseGroundWeapon(ObjectId plane);
// Set by the player's engage order to the player's flight (the comms menu,
// not built): 0 until then, so the player's wingmen take up no fight on their own.
extern std::uint8_t PlayerFlightEngaged;
