// PENDING: see mousewin_pending.h.
#include "input/mousewin_pending.h"

// The last window SetMouseWindow received, and how many calls it got.
plat::Hwnd MouseWindow = 0;
int MouseWindowCalls = 0;

void SetMouseWindow(plat::Hwnd window) {
    MouseWindow = window;
    ++MouseWindowCalls;
}
