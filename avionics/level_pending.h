// PENDING: the view services that the game main and the main loop call, under
// their owners' names, until the views issue builds them: the view selection,
// the per-frame view update, the smart view of the demonstration and the
// camera shake. ToggleSmartView only flips the demonstration view flag; the
// others do nothing.
#pragma once

#include <cstdint>

// 1 while the smart (demonstration) view runs.
extern std::uint8_t DemoViewFlag;
// Frames of camera shake left; UpdateCameraShake runs while it is not 0.
extern std::int16_t CameraShakeCounter;
void SetView(int view);
void UpdateView(int horizon);
void ToggleSmartView();
void UpdateSmartView();
void UpdateCameraShake();
