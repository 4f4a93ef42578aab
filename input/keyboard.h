// The game's keyboard state, fed by the main window's key-message handler.
#pragma once

#include <cstdint>

// One byte per virtual key: 1 while held. Written by the window thread's
// handler, read by the game thread without locks.
extern std::uint8_t GameKeyState[256];
// 0 before InitKeyboard, 1 while installed, 2 once released at exit.
extern std::uint8_t KeyboardState;

// Once per program (later calls only clear the key state): clears the key
// state, registers the key handler (priority 10) and its release at exit.
void InitKeyboard();
