// Mouse module state that start-up sets.
#pragma once

// Mode word of the mouse module; returns the previous mode.
int SetMouseMode(int mode);
// Shows (1) or hides (0) the mouse cursor; returns the previous state.
int ShowMouseCursor(int flag);
