// The hand-over between the player's Plane and the player's flight model:
// the reset from the plane when it becomes the player's, the per-frame copy
// of the cockpit controls into the model and of the model back into the
// plane (world position and angles, the moving parts, the ground events),
// the canopy, and the ejected pilot's placing. Game thread only.
//
// Decisions: the touchdown damage's sink term is the last frame's down speed
// (m/s) x 10; a damaging (gear-up) touchdown leaves the ground crater of a
// plane meeting the terrain; the belly scrape's effect is the level's DUST
// smoke, one puff under the plane or three along it above 50 m/s; the landing
// light is the shape's sequence 26, run once when the plane starts rolling
// faster than 5 m/s on a paved surface and again every 100 ticks while it
// does; the plane's fuel (never its type row) takes the model's fuel; the
// engine sound and ground sequences run when they change.
#pragma once

#include <cstdint>

#include "sim/objects.h"

struct Plane;

constexpr int SEQ_CANOPY_OPEN = 24;
constexpr int SEQ_CANOPY_CLOSE = 25;
constexpr int SEQ_TOUCHDOWN = 125;
constexpr int SEQ_ENGINE_GROUND = 150;
constexpr int SEQ_ENGINE_AIR = 154;
constexpr int SEQ_ON_GROUND = 20;
constexpr int SEQ_LANDING_LIGHT = 26;

// Resets the model from the player's plane (nothing without one).
void ResetPlayerFlightModel();
// Engines run unless the plane's AI mode is 2, 7, 8 or 4; throttle 0 on the
// ground, 0.9409722 in the air. AI mode 4 parks the plane: its engine-wanted
// flag clears and the player state's parked bit sets (other modes the
// reverse).
void SetEngineStartState();
// The frame's controls, flags, autopilot block, engines, wind, fuel, ground
// level, external forces and stores into the model (shaping first).
void SetFlightModelInputs();
// The ejected pilot's frame: shaping, the controls and the ground level.
void UpdateGroundLevel();
// The model back into the plane and the player state, with the ground events.
void CopyFlightModelToPlane();
// The plane's header position, angles and speed from its flight-model
// values; for the player's plane also the eye points.
void UpdatePlaneWorldPosition(ObjectId plane);
// The player's plane's position, heading, pitch and roll into the model.
void CopyPlaneToFlightModel(ObjectId plane);
// The player's plane's body velocity and rates into the model (p its roll
// rate, q its pitch rate, r its yaw rate), the accelerations cleared, and the
// engines' running flags and throttles.
void LoadPlaneVelocities(ObjectId plane);
// Opens the canopy on the ground, closes it once the flight leaves its
// ground modes, as the shape's "CANOPY_VAL" block tells its state.
void UpdateCanopy();
// Puts the ejected pilot's figure at the model's position (on the ground
// tilted by the slope), runs its shape's sequence of each new phase (phase +
// 3, + 11 on water on the ground; the ground impact's 22, 21 on water) and
// after 2.3125 s on the ground opens the end-of-mission menu and, unless the
// smart view runs, switches to it.
void PlaceEjectedPilot();
// The phase the figure shows (0xFF before the first) and the seconds on the
// ground; StartEjection's placing begins them anew.
extern std::uint8_t EjectedPilotPhase;
extern double EjectedPilotGroundSeconds;
// Ticks since the landing light last ran.
extern std::int32_t LandingLightTicks;
