// The HUD's view of the selected weapon, brought up to date once a frame by
// the avionics' cockpit pass: its minimum range and the launch range against
// the current air target (8-foot units), and the kind of range cue the HUD
// script shows (WEAPRANGE). The targeting and the HUD's range displays read
// them. Game thread only.
#pragma once

#include <cstdint>

// The selected weapon type's minimum range, 8-foot units; 0 with no station selected.
extern std::int32_t HudWeaponMinRange;
// The selected weapon's launch range against the player's air target
// (CalcLaunchRange, metres, in 8-foot units, truncated); 0 with no station
// selected or no reach.
extern std::int32_t HudLaunchRange;

// With a player plane: the two ranges of the selected station's weapon, and
// outside the refuelling mode WEAPRANGE (1 AIM120C and R77, 2 AIM120R, S225
// and R77R, 0 otherwise).
void UpdateHudWeaponRange();
