// The keyboard: the game window's key-message handler (key state table,
// pending key, ring of recent presses and the traps of the system keys that
// would leave the exclusive display) and the interface windows' key handler
// with its own table. Both handlers run on the window thread; the game thread
// reads the tables without locks, so every shared byte is a relaxed atomic.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/window.h"

// Key codes (set-1 scan codes; the extended keys through KeyCodeFromKeyData).
constexpr std::uint8_t KEY_ESC = 1, KEY_TAB = 15, KEY_ENTER = 28, KEY_CTRL = 29, KEY_LSHIFT = 42,
                       KEY_RSHIFT = 54, KEY_ALT = 56, KEY_SPACE = 57, KEY_F10 = 68;

// Game key state: 1 while the key of that code is down (written by the game
// key handler, read by the controls pass and the commands).
extern std::atomic<std::uint8_t> GameKeyState[256];
// The code of the last key pressed, 0 when none; the dispatcher takes it by
// exchange, so a key that arrives between its read and its clear is kept.
extern std::atomic<std::uint8_t> PendingKey;
// 0 before InitKeyboard, 1 while installed, 2 once released at exit.
extern std::uint8_t KeyboardState;
// Interface key state (front-end, map and planner screens) and its last key.
extern std::atomic<std::uint8_t> InterfaceKeyState[256];
extern std::atomic<std::uint8_t> LastInterfaceKey;

// The window thread's deactivation the traps call (MinimizeGame; tests
// replace it to see the traps).
extern void (*KeyTrapMinimize)();

// The key code of a key message's data word (lParam): the scan code of bits
// 16-23; an extended key (bit 24) of scan code 53 or more through the
// extended table (cursor block 112-121, right Alt 56, keypad "/" 53; 0 for a
// key the game does not know).
std::uint8_t KeyCodeFromKeyData(plat::LPARAM keyData);

// Once per program (later calls only clear the game key state): clears the
// game key state, registers the game key handler (priority 10) and its
// release at exit.
void InitKeyboard();
// The game window's key handler (registered by InitKeyboard; tests call it).
int GameKeyHandler(plat::Hwnd window, unsigned message, plat::WPARAM wParam, plat::LPARAM lParam);
// The interface windows' key handler (the keyboard hook of UseInterfaceKeyHandler).
int InterfaceKeyHandler(plat::Hwnd window, unsigned message, plat::WPARAM wParam, plat::LPARAM lParam);

// Whether activating the game window keeps the key state (the AWACS map and
// the recorder's viewer keep it around their own windows).
void KeepKeysOnActivate();
void ResetKeysOnActivate();
// The oldest key of the ring, removed; -1 when empty. ClearKeyRing empties it.
int ReadKeyRing();
void ClearKeyRing();
// All 256 entries and the pending key (game) or last key (interface) to 0.
void ClearGameKeys();
void ClearInterfaceKeys();
// Clear the interface keys and make the interface or the game key handler the
// interface windows' keyboard hook.
void UseInterfaceKeyHandler();
void UseGameKeyHandler();
