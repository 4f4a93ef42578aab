// The interface window procedure (class "kbt_gui_class"): painting from the
// registry (tile, bitmap regions, coloured rectangles, texts), input and
// control notifications into interface events, control colours, refused
// sizing, and the program's deactivation and restore handling; the window
// thread's dialog-key navigation.
#pragma once

#include <cstdint>

#include "platform/window.h"

plat::LRESULT GuiWindowProc(plat::Hwnd window, unsigned message, plat::WPARAM wParam, plat::LPARAM lParam);

// ---- activation state (window thread) ------------------------------------------------
// Resolution switching and topmost mode are the command line's SwitchRezFlag
// and NormalModeFlag (core/startup.h); the desktop-interface flag is the
// display layer's.
extern std::uint8_t MinimiseOnDeactivate;  // 1
extern std::uint8_t DeactivateStay;        // 0
extern std::uint8_t GuiMinimised;          // 0
extern std::int32_t GuiMinimisedWord;      // 0, for other subsystems
extern std::uint8_t GuiRestoring;          // 0
extern std::uint8_t ScreenSaverSeen;       // 0
extern std::int32_t ApplicationActive;     // 1: the last activation state received
extern std::uint8_t GuiInFlight;           // 0: set by the front end around flights
extern std::int32_t ResizeWatching;        // 1
extern plat::Hwnd GuiTopmostWindow;        // made topmost by RevealWindow
extern plat::Rect SavedWindowRect;
// The keyboard hook of the input subsystem: 1 sends the message straight to the default procedure.
using GuiKeyboardHook = std::uint8_t (*)(plat::Hwnd, unsigned, plat::WPARAM, plat::LPARAM);
extern GuiKeyboardHook KeyboardHook;

// Whether the application is not the active one (read by the idle demo).
bool AppInactive();

// Flag 0: minimise on deactivation; stay: whether a deactivation with the
// flag set keeps the next one from minimising. Releases the recorded topmost window.
void SetDeactivateMode(int flag, int stay);
void SetDeactivateModeDirect(int flag, int stay);
void IgnoreWindowResize();
void WatchWindowResize();
// The message loop's dialog navigation: true when an interface window took the message.
bool TranslateDialogKeys(plat::Msg* message);
// Puts the activation state back to its starting values (tests).
void ResetGuiActivation();
void InstallGuiProcRequests();
