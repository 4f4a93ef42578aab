// PENDING: the weapon position message (type 4) comes with the weapon update:
// SendNetMissile sends nothing yet; the stand-in counts its calls.
#pragma once

#include <cstdint>

struct Weapon;

extern std::int32_t NetMissileSends;
void SendNetMissile(Weapon* weapon);
