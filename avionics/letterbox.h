// The cinema bands of the smart view: while the director runs with the bands
// on, the 3D view covers only the rows between them (the main loop's viewport
// set-up reads the rows). Alt+I toggles them in cheat mode; a change of
// screen resolution sets the rows again. Game thread only.
#pragma once

#include <cstdint>

// Last row of the top band (the 3D view starts here) and first row of the bottom band.
extern std::int16_t LetterboxTop;
extern std::int16_t LetterboxBottom;
// 1: no bands (the start value), 0: bands on.
extern std::uint8_t LetterboxOff;

// The rows for the current screen: 13 % of its height at the top, as many at the bottom.
void SetLetterboxRows();
// Cheat mode only: the bands on or off.
void ToggleLetterbox();
