/*
 * Records which plane the player camera follows; any strong definition overrides this weak setter.
 */
#include "avionics/awacs_pending.h"

ObjectId PlayerCameraObject = -1;

__attribute__((weak)) void SetPlayerCameraObject(ObjectId plane) { PlayerCameraObject = plane; }
