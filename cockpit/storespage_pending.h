// PENDING: the stores page of the cockpit displays is not built: its release
// settings are here with their defaults (the release mode is FIREMODE of the
// HUD variables): one weapon per ripple or salvo, 10 ticks apart.
#pragma once

#include <cstdint>

// Weapons per ripple or salvo.
extern std::int16_t fireNumber;
// Ticks between the releases of a ripple.
extern std::int16_t fireDelay;
