/*
 * Keeps the shake level; the weak setter only stores it.
 */
#include "render/camshake_pending.h"

std::int16_t CameraShakeLevel = 0;

__attribute__((weak)) void SetCameraShake(std::int16_t level) { CameraShakeLevel = level; }
