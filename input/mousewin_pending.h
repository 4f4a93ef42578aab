// PENDING: the mouse module's window tracking (the game window's client
// rectangle for the mouse and the cursor clip) is not built. SetMouseWindow
// only records the window it was given (0 frees the clip).
#pragma once

#include "platform/window.h"

void SetMouseWindow(plat::Hwnd window);
// The window of the last SetMouseWindow and the number of calls (tests).
extern plat::Hwnd MouseWindow;
extern int MouseWindowCalls;
