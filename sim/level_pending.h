// PENDING: the world services of the simulation that the game main, the level
// loaders and the main loop call, under their owners' names, until their
// issues build them: the overlays, status texts, debug page and display mode;
// the player plane's hand-over; plane drawing and the view from the camera;
// the weapons pass; smoke,
// particles, parachutes and flak. Each does the least: nothing, except that
// RequestPlayerPlane records the request for the next world pass.
#pragma once

#include <cstdint>

#include "sim/objects.h"
#include "sim/overlays.h"  // ApplyRezViewport, UpdateForceFeedbackEffects, DrawStatusTexts,
                           // DrawCockpitReadouts, DrawDebugPage
#include "sim/release.h"
#include "sim/weapons.h"

// Display mode, overlays and in-flight pages.
void ResetDebugPage();
void DrawOverlays();
// The player's plane: a hand-over asked for (-1 none), done by the next world pass.
constexpr std::int16_t NO_PLAYER_PLANE_REQUEST = -2;
extern std::int16_t PlayerPlaneRequest;
void RequestPlayerPlane(std::int16_t plane);
// Plane drawing and the view from the current camera.
void DrawPlanes(int flags);
void SetViewFromCamera();
void LoadDecoyShape();
// Smoke, particles, parachutes and flak.
void InitSmoke();
void FreeSmoke();
void UpdateSmoke();
void InitParticles();
void DrawParticles();
void InitParachutes();
void UpdateParachutes();
void DrawParachutes();
