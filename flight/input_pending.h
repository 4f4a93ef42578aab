// PENDING: the player flight-model steps around the model's own step that
// the controls pass runs, until the flight-model issues build them: the
// ground level under the player, the hand-over of the control inputs to the
// model (stick, pedals, throttles and brakes), the systems and damage step,
// the ejected pilot's placing, and the player system damage that the
// autopilot's limits read. The inputs are copied as they are; the others
// only count their calls.
#pragma once

#include <cstdint>

struct Plane;

void UpdateGroundLevel();
// Copies the player's control inputs and the stores' drag into the player's
// flight-model record.
void SetFlightModelInputs();
void UpdatePlayerSystems();
void UpdateEjectedPilotPosition();
void PlaceEjectedPilot();
// Damage 0-100 of player system n (PlayerSystemDamage, settable).
int GetPlayerSystemDamage(int system);
extern std::uint8_t PlayerSystemDamage[32];
// Holds the plane at its tanker's contact point (AI mode 16).
void AttachPlaneToTanker(Plane* plane);
extern int FlightModelSteps;
