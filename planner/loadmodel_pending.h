// PENDING: the per-type loadout models of the planner's weapon screens (loaded
// with LoadGuiMarkers, the planner model issue) are not built. Until then the
// type's world supershape stands in for its loadout model: its local globals
// 0-19 take the stores as in flight, and the player aircraft's bay sequences
// run on it.
#pragma once

#include <cstdint>

// The loadout model instance of a plane type, loaded on first use (and again
// when a new level's engine start forgot it); -1 for a type outside the table.
std::int16_t LoadoutModelFor(int planeType);
// Forgets the loaded models (tests).
void ResetLoadoutModels();
