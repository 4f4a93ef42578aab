// Entry points of the hardware rendering layer that start-up, the window
// thread and the fatal path call: renderer choice, display settings, the
// game's window and leaving the exclusive display mode.
#pragma once

#include <cstdint>

#include "platform/window.h"

// The game's window, created on the window thread by Create3DWindow.
extern plat::Hwnd GameWindow;
// 1 when the chosen back end takes textures over AGP; set by hwaclInit.
extern std::uint8_t hwaclAgpFlag;
// Raised by hwaclRequestQuit when the player confirms quitting.
extern std::uint8_t hwaclQuitFlag;

// Chooses and installs the renderer and makes the software tables current (once).
void hwaclInit();
// Switches drawing back to the software tables and closes the hardware effects.
void hwaclStop();
void hwaclRequestQuit();
// Records the desktop's display settings (window thread, before its loop).
void DDInitDisplaySettings();
int GetDesktopColourBits();
// Leaves the exclusive display mode: on the window thread / through its request.
void LeaveExclusiveModeDirect();
void LeaveExclusiveModeRequest();
void ReleaseGameWindowSurface();
void MinimizeGame();
void RealizeGamePalette();
void GrabSystemPalette();
// Work of the window request KBT_CREATE3DWINDOW: creates the game's window.
void Create3DWindow();
// Puts the hardware layer's window-request handlers in the request table.
void hwaclInstallWindowRequests();
