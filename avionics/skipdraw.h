// Whether the sensor views hide an object this frame. The views that use it
// (the sensor displays) have no hidden objects yet, so nothing is skipped.
#pragma once

#include "sim/objects.h"

// Non-zero when the object must not be drawn this frame.
int SkipObjectDraw(ObjectId object);
