// PENDING: the moving map's data that the mission loader asks for without
// preloading, until the moving map is built. It does nothing.
#pragma once

void LoadMovingMap(const char* theatre);
