// PENDING: see pylon_pending.h.
#include "planner/pylon_pending.h"

// Both start at 0, and nothing in this file writes them.
std::uint8_t PlannerChosenWeapon = 0;
std::uint8_t PlannerFlightType = 0;

// Ignores its weapon, station and rack.
void PressPylonButton(std::uint8_t, int, int) {}
