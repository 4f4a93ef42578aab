/*
 * Holds the one definition of the camera eye position, starting at the origin.
 */
#include "avionics/camera_pending.h"

IntVector CameraEye = {0, 0, 0};
