#include "avionics/awacs_pending.h"

ObjectId PlayerCameraObject = -1;
std::uint8_t NightVisionOn = 0;

__attribute__((weak)) void LookAtObject(ObjectId) {}
__attribute__((weak)) void SetPlayerCameraObject(ObjectId plane) { PlayerCameraObject = plane; }
__attribute__((weak)) void StartSmartViewDirector() {}
__attribute__((weak)) void SetNightVision(int on) { NightVisionOn = static_cast<std::uint8_t>(on != 0); }
