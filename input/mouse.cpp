#include "input/mouse.h"

// PENDING: the mouse module (reading, capture, cursor drawing) is not built;
// these keep the state its callers set and read back.
namespace {
int mouseMode = 0;
int cursorShown = 0;
}  // namespace

int SetMouseMode(int mode) {
    int previous = mouseMode;
    mouseMode = mode;
    return previous;
}

int ShowMouseCursor(int flag) {
    int previous = cursorShown;
    cursorShown = flag;
    return previous;
}
