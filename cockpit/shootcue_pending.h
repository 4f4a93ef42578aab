// PENDING: the HUD services the targeting asks while it decides the shoot
// target: the projection of a world point into HUD coordinates and the HUD
// window, the shoot cue's motion, the target pointer and whether the view is
// inside the cockpit. The named HUD displays and the HUD elements are
// missing: nothing projects onto the HUD, the view counts as inside the
// cockpit, and the cue requests are only recorded (read by tests).
#pragma once

#include <cstdint>

#include "core/fixmath.h"

// 1 with the HUD point when the world point lies in front of the camera and
// inside the HUD window.
int ProjectWorldPoint(const IntVector& world, std::int32_t& hudX, std::int32_t& hudY);
// 1 while the current view is a cockpit view.
extern std::uint8_t ViewInsideCockpit;

// The last shoot-cue request: 0 none, 1 centred, 2 following a HUD point, 3 drifting back.
extern std::uint8_t ShootCueRequest;
extern std::int32_t ShootCueX, ShootCueY;
// The last target pointer angle asked for (radians); requests counted.
extern double TargetPointerAngle;
extern std::int32_t TargetPointerRequests;

void CentreShootCue();
void MoveShootCue(std::int32_t hudX, std::int32_t hudY);
void DriftShootCue();
void DrawTargetPointer(double angle);
