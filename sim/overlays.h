// The game's display mode during a flight, chosen from the REZ option.
#pragma once

#include <cstdint>

// The REZ option (0 normal, 1-3 the higher resolutions) lives in sim/gamemain.h
// as GameRez. SetGameRez derives these two from it.
extern std::uint8_t GameRezHiRes;  // 1 for REZ 1-3
extern std::uint8_t GameRezMode;   // the REZ value last applied (0-3)

// The screen mode a REZ value asks for: 1 gives 2, 2 gives 6, 3 gives 7,
// anything else 1.
int ScreenModeForRez(int rez);
// Sets the 3D screen mode from GameRez through the flight window's hook
// (the window thread's request in the program).
void SetGameRez();
