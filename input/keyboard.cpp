/*
 * Turns the window thread's key messages into shared key state that the game thread polls.
 * GameKeyHandler decodes each message's data word with KeyCodeFromKeyData and marks that code down
 * or up in GameKeyState. It also publishes presses as PendingKey, appends them to a sixteen-slot
 * ring drained by ReadKeyRing, and tracks Alt and Ctrl so that Alt+Tab, Alt+Esc and Ctrl+Esc call
 * KeyTrapMinimize. InterfaceKeyHandler keeps its own table and last key. InitKeyboard registers
 * the game handler once, and the Use functions choose which handler KeyboardHook runs.
 */
#include "input/keyboard.h"

#include "core/fatal.h"
#include "core/windebug.h"
#include "core/winthread.h"
#include "gui/guiproc.h"
#include "hwacl/display.h"
#include "platform/pointer.h"

// Indexed by the 8-bit key code, so every code KeyCodeFromKeyData can return has an entry.
std::atomic<std::uint8_t> GameKeyState[256];
std::atomic<std::uint8_t> PendingKey{0};
std::uint8_t KeyboardState = 0;
std::atomic<std::uint8_t> InterfaceKeyState[256];
std::atomic<std::uint8_t> LastInterfaceKey{0};
// Every trap goes through this pointer, so replacing it redirects all of them at once.
void (*KeyTrapMinimize)() = MinimizeGame;

namespace {

constexpr std::uint8_t KEYBOARD_PRIORITY = 10;
constexpr auto relaxed = std::memory_order_relaxed;

// Extended keys from scan code 53 on, indexed by scan code - 53.
constexpr std::uint8_t extendedKeys[] = {
    53, 0,   0,   56,  0,   0,   0,   0,   0,   0,    // 53-62: keypad "/", right Alt
    0,  0,   0,   0,   0,   0,   0,   0,   115, 121,  // 63-72: Home, Up
    119, 0,  117, 0,   120, 0,   114, 113, 118, 116,  // 73-82: PgUp, Left, Right, End, Down, PgDn, Ins
    112, 0,  1,   0,   0,   0,   0,   0,   0,   0,    // 83-92: Del, extended 85
    0,  0,   0,   0,   0,   0,   0,   0,   0,   0,
};
// The table must reach scan code 92; any larger extended scan code falls outside it and yields 0.
static_assert(sizeof extendedKeys > 92 - 53);
constexpr int RIGHT_WINDOWS_SCAN = 92;

// The key ring: 16 codes, a write position and a count of at most 15.
std::atomic<std::uint8_t> ring[16];
std::atomic<std::uint8_t> ringWrite{0};
// Capped at 15, so the slot about to be written is never the oldest unread one.
std::atomic<std::uint8_t> ringCount{0};

// Trap state, touched by the window thread only.
std::uint16_t altHeld = 0;
std::uint16_t ctrlHeld = 0;
// Constant 1, so the Windows-key check in GameKeyHandler is always active.
const std::uint8_t windowsKeyTrap = 1;
// Nonzero between KeepKeysOnActivate and ResetKeysOnActivate; while set, WM_ACTIVATE leaves
// GameKeyState alone.
std::atomic<std::uint8_t> keepKeys{0};

// Interface flags (window thread only).
std::uint8_t ctrlLast = 0;
std::uint8_t altLast = 0;

void set(std::uint8_t code, std::uint8_t value) { GameKeyState[code].store(value, relaxed); }

// Does nothing unless Alt is marked held, so Tab or Esc on its own passes through.
void trapAltTab() {
    if (!altHeld) return;
    wndlogPrintf("ALT_TAB TRAPPED!!!!!\n");
    KeyTrapMinimize();
}

// The traps of the system-key messages for Esc and Tab.
void trapSystemKey(std::uint8_t code) {
    // Ctrl is tested first: Ctrl+Esc minimizes even with Alt also held, and the Alt check is then
    // skipped.
    if (code == KEY_ESC && ctrlHeld) {
        wndlogPrintf("CTRL_ESC TRAPPED!!!!!\n");
        KeyTrapMinimize();
    } else if (code == KEY_ESC || code == KEY_TAB) {
        trapAltTab();
    }
}

// Runs as an exit function; the state 2 it leaves makes any later InitKeyboard skip registration.
void releaseKeyboard() { KeyboardState = 2; }

}  // namespace

// Example: scan 72 with the extended bit gives index 19 and code 121, while scan 72 without it
// stays 72, so keypad and cursor keys get distinct codes.
std::uint8_t KeyCodeFromKeyData(plat::LPARAM keyData) {
    const auto data = static_cast<std::uint32_t>(keyData);
    const std::uint8_t scan = static_cast<std::uint8_t>((data >> 16) & 0xFF);
    if (!(data & plat::KF_EXTENDED_BIT) || scan < 53) return scan;
    const unsigned index = scan - 53u;
    // The right Windows key is tested before the table lookup and maps to code 1.
    if (scan == RIGHT_WINDOWS_SCAN) return 1;
    return index < sizeof extendedKeys ? extendedKeys[index] : 0;
}

int GameKeyHandler(plat::Hwnd window, unsigned message, plat::WPARAM wParam, plat::LPARAM lParam) {
    (void)window;
    const std::uint8_t code = KeyCodeFromKeyData(lParam);
    switch (message) {
    case plat::WM_ACTIVATE:
        // Only activation clears the table, so a key released while another window had focus is
        // not left marked down.
        if ((wParam & 0xFFFF) != plat::WA_INACTIVE && !keepKeys.load(relaxed)) ClearGameKeys();
        return 2;
    case plat::WM_KEYDOWN: {
        // Swallowed before any state is written, so these keys never reach PendingKey or the ring.
        if (windowsKeyTrap && (wParam == 0x5B || wParam == 0x5C)) {
            wndlogPrintf(wParam == 0x5B ? "LEFT WINDOWS KEY TRAPPED!!!!!\n" : "RIGHT WINDOWS KEY TRAPPED!!!!!\n");
            return 1;
        }
        // PendingKey holds only the latest press; a second press before the dispatcher runs
        // replaces it, while the ring keeps both.
        PendingKey.store(code, relaxed);
        set(code, 1);
        const std::uint8_t at = ringWrite.load(relaxed);
        ring[at].store(code, relaxed);
        ringWrite.store(static_cast<std::uint8_t>((at + 1) & 15), relaxed);
        const std::uint8_t count = ringCount.load(relaxed);
        // At 15 unread the count stays put, and each new write moves the read start forward,
        // dropping the oldest press.
        ringCount.store(count < 15 ? count + 1 : 15, relaxed);
        if (code == KEY_ALT) altHeld = 1;
        if (code == KEY_CTRL) ctrlHeld = 1;
        // Runs after recording, so Tab or Esc still ends up down and pending. This trap falls
        // through to return 1, whereas Ctrl+Esc returns 2.
        if (altHeld && (code == KEY_TAB || code == KEY_ESC)) {
            wndlogPrintf("ALT_TAB/ESC TRAPPED!!!!!\n");
            KeyTrapMinimize();
        }
        if (ctrlHeld && code == KEY_ESC) {
            wndlogPrintf("CTRL_ESC TRAPPED!!!!!\n");
            KeyTrapMinimize();
            return 2;
        }
        return 1;
    }
    case plat::WM_KEYUP:
        // A Tab release only runs the Alt trap and returns without clearing Tab in GameKeyState.
        if (code == KEY_TAB) {
            trapAltTab();
            return 2;
        }
        if (code == KEY_ALT) altHeld = 0;
        if (code == KEY_CTRL) ctrlHeld = 0;
        // Releasing either Shift clears both, so with both held, letting go of one reads as no
        // Shift.
        if (code == KEY_LSHIFT || code == KEY_RSHIFT) {
            set(KEY_LSHIFT, 0);
            set(KEY_RSHIFT, 0);
        } else {
            set(code, 0);
        }
        return 1;
    // System-key messages arrive for keys pressed with Alt held and for F10 alone. None of these
    // cases adds to the ring.
    case plat::WM_SYSKEYDOWN:
        switch (code) {
        case KEY_ESC:
        case KEY_TAB:
            trapSystemKey(code);
            return 2;
        case KEY_ENTER:
            return 2;
        case KEY_CTRL:
            ctrlHeld = 1;
            return 2;
        case KEY_ALT:
            altHeld = 1;
            return 2;
        case KEY_F10:
            PendingKey.store(KEY_F10, relaxed);
            set(KEY_F10, 1);
            return 1;
        default:
            set(KEY_ALT, 1);
            PendingKey.store(code, relaxed);
            set(code, 1);
            return 1;
        }
    case plat::WM_SYSKEYUP:
        switch (code) {
        case KEY_ESC:
        case KEY_TAB:
            trapSystemKey(code);
            return 2;
        case KEY_ENTER:
            return 2;
        case KEY_CTRL:
            ctrlHeld = 0;
            return 2;
        case KEY_ALT:
            altHeld = 0;
            return 2;
        case KEY_F10:
            set(KEY_F10, 0);
            return 1;
        default:
            set(KEY_ALT, 0);
            set(code, 0);
            return 1;
        }
    default:
        return 2;
    }
}

int InterfaceKeyHandler(plat::Hwnd window, unsigned message, plat::WPARAM wParam, plat::LPARAM lParam) {
    (void)window;
    const std::uint8_t code = KeyCodeFromKeyData(lParam);
    switch (message) {
    case plat::WM_ACTIVATE:
        ctrlLast = altLast = 0;
        // Unlike the game handler, this ignores keepKeys.
        if ((wParam & 0xFFFF) != plat::WA_INACTIVE) ClearInterfaceKeys();
        return 2;
    case plat::WM_KEYDOWN:
        ctrlLast = wParam == plat::VK_CONTROL;
        altLast = 0;
        InterfaceKeyState[code].store(1, relaxed);
        LastInterfaceKey.store(code, relaxed);
        return 1;
    case plat::WM_KEYUP:
        ctrlLast = altLast = 0;
        if (code == KEY_LSHIFT || code == KEY_RSHIFT) {
            InterfaceKeyState[KEY_LSHIFT].store(0, relaxed);
            InterfaceKeyState[KEY_RSHIFT].store(0, relaxed);
        } else {
            InterfaceKeyState[code].store(0, relaxed);
        }
        return 1;
    // Of the hot-key messages, only one whose data decodes to the Alt code marks Alt down.
    case plat::WM_HOTKEY:
        ctrlLast = altLast = 0;
        if (code == KEY_ALT) {
            InterfaceKeyState[KEY_ALT].store(1, relaxed);
            LastInterfaceKey.store(KEY_ALT, relaxed);
        }
        return 1;
    default:
        return 2;
    }
}

void InitKeyboard() {
    ClearGameKeys();
    // ClearGameKeys runs before this guard, so repeated calls still reset key state without
    // registering twice.
    if (KeyboardState != 0) return;
    KeyboardState = 1;
    AddMessageHandler(KEYBOARD_PRIORITY, GameKeyHandler);
    AddExitFunction(releaseKeyboard);
}

void KeepKeysOnActivate() { keepKeys.store(1, relaxed); }
void ResetKeysOnActivate() { keepKeys.store(0, relaxed); }

int ReadKeyRing() {
    const std::uint8_t count = ringCount.load(relaxed);
    if (count == 0) return -1;
    // Example: write position 3 with 2 unread gives slot 1; the count drops to 1 and the next read
    // gives slot 2.
    const std::uint8_t oldest = static_cast<std::uint8_t>((ringWrite.load(relaxed) - count) & 15);
    ringCount.store(count - 1, relaxed);
    return ring[oldest].load(relaxed);
}

// Only the count is reset; old codes stay in the slots but can no longer be read.
void ClearKeyRing() { ringCount.store(0, relaxed); }

void ClearGameKeys() {
    for (auto& key : GameKeyState) key.store(0, relaxed);
    PendingKey.store(0, relaxed);
}

void ClearInterfaceKeys() {
    for (auto& key : InterfaceKeyState) key.store(0, relaxed);
    LastInterfaceKey.store(0, relaxed);
}

namespace {
// The hook returns a byte; the handler results 1 and 2 pass through unchanged.
std::uint8_t interfaceHook(plat::Hwnd w, unsigned m, plat::WPARAM wp, plat::LPARAM lp) {
    return static_cast<std::uint8_t>(InterfaceKeyHandler(w, m, wp, lp));
}
std::uint8_t gameHook(plat::Hwnd w, unsigned m, plat::WPARAM wp, plat::LPARAM lp) {
    return static_cast<std::uint8_t>(GameKeyHandler(w, m, wp, lp));
}
}  // namespace

void UseInterfaceKeyHandler() {
    ClearInterfaceKeys();
    KeyboardHook = interfaceHook;
}

void UseGameKeyHandler() {
    // Both Use functions clear the interface table, not the game one.
    ClearInterfaceKeys();
    KeyboardHook = gameHook;
}
