// The points a kill is worth: plane types, ground group types and static
// target types, each from a table (50 for a type it does not list), scaled by
// the mission difficulty (ScaleScoreForDifficulty, sim/collev). The arcade
// score of the collision events and the debrief ask for them.
#pragma once

#include <cstdint>

int PlaneKillPoints(int planeType);
int GroundKillPoints(int groupType);
// The target type of the element's area and the element's tile (position x
// and z shifted right by 19): three times the points when a waypoint of the
// player's flight lies on that tile.
int StaticKillPoints(int targetType, std::int32_t xSquare, std::int32_t zSquare);
