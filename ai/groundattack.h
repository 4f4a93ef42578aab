// Services of the AI's ground-attack behaviours that the flight AI and the
// radio handlers use too: whether a plane has any weapon left to fight with,
// and the nearest enemy ground group around a position.
#pragma once

#include <cstdint>

#include "sim/objects.h"

// The plane carries no air-to-air weapon and no ground weapon other than a gun.
bool IsWinchester(ObjectId plane);
// The nearest group with members of an allegiance at war with `allegiance`
// in the detection-zone cell of the point (north, east; m) whose north and
// east offsets are both below radius (m); -1 when none or off the grid.
std::int16_t FindEnemyGroupNear(std::uint8_t allegiance, double north, double east, double radius);
