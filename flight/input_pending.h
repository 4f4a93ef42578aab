// PENDING: UpdatePlayerSystems (the systems and damage step after the
// player's flight-model step; it counts its calls), the player system damage
// that the autopilot's limits read (GetPlayerSystemDamage), and the hold at
// the tanker's contact point (AttachPlaneToTanker), until the damage and
// tanker issues build them.
#pragma once

#include <cstdint>

struct Plane;

void UpdatePlayerSystems();
// Damage 0-100 of player system n (PlayerSystemDamage, settable).
int GetPlayerSystemDamage(int system);
extern std::uint8_t PlayerSystemDamage[32];
// Holds the plane at its tanker's contact point (AI mode 16).
void AttachPlaneToTanker(Plane* plane);
extern int FlightModelSteps;
