// PENDING: the camera shake level the cockpit view shakes the camera by; the
// view's shaking is not built, so the level is only kept.
#pragma once

#include <cstdint>

// 0-100; impacts raise it.
extern std::int16_t CameraShakeLevel;
void SetCameraShake(std::int16_t level);
