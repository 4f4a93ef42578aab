// PENDING: the smart view of the demonstration is not built: ToggleSmartView
// only flips the demonstration view flag and UpdateSmartView only runs the
// demonstration's time check (CheckDemoTime).
// The view selection, the per-frame view update and the camera shake that
// the game main and the main loop call are the cameras' (avionics/views.h).
#pragma once

#include <cstdint>

#include "avionics/views.h"

// 1 while the smart (demonstration) view runs.
extern std::uint8_t DemoViewFlag;
// Frames of camera shake left; UpdateCameraShake runs while it is not 0.
extern std::int16_t CameraShakeCounter;
void ToggleSmartView();
void UpdateSmartView();
