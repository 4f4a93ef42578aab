// PENDING: the smart-view camera director's state as the music reads it. The
// director (UpdateSmartView) is not built: it counts as on while the
// demonstration view runs (DemoViewFlag, flipped by ToggleSmartView), and
// then follows the camera's subject when that is a plane, else the first
// plane of the world (the camera's own choice without a player plane); it
// never has a picked object. Its issue replaces these with the director's
// own state.
#pragma once

#include "sim/objects.h"

// 1 while the director drives the camera.
int SmartViewOn();
// The object the director follows; -1 none.
ObjectId SmartViewObject();
// 1 when the viewer picked the followed object by hand.
int SmartViewPicked();

// PENDING: the director's subject (SmartViewParent; null while the director
// has none, always here) and whether it is a unit of a ground group
// (SmartViewParentIsGroup), until the smart-view director is built.
ObjectHeader* SmartViewParent();
int SmartViewParentIsGroup();
