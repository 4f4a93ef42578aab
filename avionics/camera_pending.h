// PENDING: the readers of the camera's eye include this header; CameraEye now
// lives with the cameras (avionics/views.h), and this header goes when they
// include that one.
#pragma once

#include "avionics/views.h"
