// PENDING: the change of the player's plane is not built: the stand-in only
// records the plane id (and, for none, no player flight); the cockpit,
// view and network hand-over are missing.
#pragma once

#include <cstdint>

// Makes the plane the player's plane; -1 makes none.
void SetPlayerPlane(std::int16_t planeId);
