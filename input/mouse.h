// The mouse of the game window: position, motion since the last read and the
// two buttons, the confinement of the pointer to the window while the game
// display shows, and the cursor's visibility. A window-message handler
// (priority 20) on the window thread; the readers run on the game thread.
#pragma once

#include <cstdint>

#include "platform/window.h"

// Once: clears the state, captures in mode 1, registers the handler and the
// exit function that shows the cursor and frees the pointer. Returns 1.
int InitMouse();
// The window's client rectangle on the desktop; in mode 1 the pointer is
// confined to it while the game display shows (freed otherwise, and for 0).
void SetMouseWindow(plat::Hwnd window);
// Requests the cursor shown (1) or hidden (0); the previous request.
int ShowMouseCursor(int show);
void GetMouseState(std::int32_t* x, std::int32_t* y, std::int32_t* buttons);
// The motion of the last move, then 0.
void GetMouseMotion(std::int32_t* dx, std::int32_t* dy);
// Bit 0 left, bit 1 right.
std::int32_t GetMouseButtons();
// Mode word (1: confine while the game display shows); the previous mode.
int SetMouseMode(int mode);
// Position, reference, motion, buttons and tracking state to 0.
void ClearMouseState();
// The handler (registered by InitMouse; tests call it).
int MouseHandler(plat::Hwnd window, unsigned message, plat::WPARAM wParam, plat::LPARAM lParam);

struct MouseStateRecord {
    std::int32_t captured;
    std::uint8_t tracking;      // 0 reset, 1 waiting for the reference, 2 tracking
    plat::Rect windowRect;      // desktop coordinates
    std::int32_t centreX, centreY;  // desktop point the pointer is put on when tracking starts
    std::uint8_t cursorRequested;   // 1 shown
    std::uint8_t cursorVisible;
    std::uint8_t installed;
};
extern MouseStateRecord Mouse;
