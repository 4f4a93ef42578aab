// The pointer services of the game's mouse module: confinement of the
// pointer to a desktop rectangle, the cursor's display count and an absolute
// pointer move. The confinement clamps every pointer position this module
// hands out; the presenter reads the display count to show or hide its
// cursor.
#pragma once

#include "platform/window.h"

namespace plat {

// Messages of the non-client area and of registered hot keys.
constexpr unsigned WM_NCMOUSEMOVE = 0x00A0;
constexpr unsigned WM_HOTKEY = 0x0312;

// Confines the pointer to a desktop rectangle (right and bottom exclusive);
// null frees it. Always succeeds.
bool ClipCursor(const Rect* rect);
// The confinement rectangle; false when the pointer is free.
bool GetClipCursor(Rect* rect);
// Adds 1 (show) or takes 1 (hide) from the cursor's display count and
// returns the new count; the cursor is visible while the count is 0 or more.
int ShowCursor(bool show);
int cursorDisplayCount();
// Clamps a desktop position into the confinement (nothing while the pointer
// is free, or for an empty rectangle): the presenter passes every pointer
// position of the display through it.
void confinePoint(int* x, int* y);
// Moves the pointer to a desktop position (clamped to the confinement) as a
// mouse move of the input stream: the window under it gets WM_MOUSEMOVE.
bool movePointerTo(int x, int y);
// Puts the pointer services back to their start (free pointer, count 0).
void resetPointer();

}  // namespace plat
