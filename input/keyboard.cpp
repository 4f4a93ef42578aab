#include "input/keyboard.h"

#include <cstring>

#include "core/fatal.h"
#include "core/winthread.h"

std::uint8_t GameKeyState[256];
std::uint8_t KeyboardState = 0;

namespace {

constexpr std::uint8_t KEYBOARD_PRIORITY = 10;

// PENDING: the key command table, the pending key and the key ring come with
// the input subsystem; this handler keeps only which keys are held and lets
// every message go on to the rest of the main window's handling.
int keyHandler(plat::Hwnd, unsigned message, plat::WPARAM wParam, plat::LPARAM) {
    if (KeyboardState != 1) return 2;
    switch (message) {
    case plat::WM_KEYDOWN:
    case plat::WM_SYSKEYDOWN:
        GameKeyState[wParam & 0xFF] = 1;
        break;
    case plat::WM_KEYUP:
    case plat::WM_SYSKEYUP:
        GameKeyState[wParam & 0xFF] = 0;
        break;
    default:
        break;
    }
    return 2;
}

void releaseKeyboard() { KeyboardState = 2; }

}  // namespace

void InitKeyboard() {
    std::memset(GameKeyState, 0, sizeof GameKeyState);
    if (KeyboardState != 0) return;
    KeyboardState = 1;
    AddMessageHandler(KEYBOARD_PRIORITY, keyHandler);
    AddExitFunction(releaseKeyboard);
}
