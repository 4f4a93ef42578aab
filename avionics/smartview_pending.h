// PENDING: the smart-view camera director's state as the music reads it. The
// director is not built: it is never on, follows no object and has no
// picked object. Its issue replaces these with the director's own state.
#pragma once

#include "sim/objects.h"

// 1 while the director drives the camera.
int SmartViewOn();
// The object the director follows; -1 none.
ObjectId SmartViewObject();
// 1 when the viewer picked the followed object by hand.
int SmartViewPicked();
