// PENDING: the planner's weapons section is not built: its current flight's
// plane type and chosen weapon (what the main loop's planner frames draw in
// modes 5 and 6), and the pylon button press that edits the current planned
// flight's stores while the planner (not the custom combat's package screen)
// is up (PressPylonButton, the planner weapons issue). Until then both stay
// 0 and a press changes nothing.
#pragma once

#include <cstdint>

// The weapon whose model turns beside the Q-71 (0 none) and the current
// flight's plane type.
extern std::uint8_t PlannerChosenWeapon;
extern std::uint8_t PlannerFlightType;
// Loads (or, when it is there, unloads) the weapon on the station of the
// current planned flight with the rack code.
void PressPylonButton(std::uint8_t weapon, int station, int rack);
