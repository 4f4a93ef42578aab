// The window thread and the main window. The window thread owns every window
// and runs the message loop; the game thread reaches it only through window
// requests. The main window's procedure offers messages to the handler
// registry (core/winthread.h) first. This module reaches the interface,
// hardware and sound layers, so it sits in the top library with start-up.
#pragma once

#include <cstdint>

#include "platform/window.h"

plat::LRESULT MainWindowProc(plat::Hwnd window, unsigned message, plat::WPARAM wParam, plat::LPARAM lParam);
plat::LRESULT RequestWindowProc(plat::Hwnd window, unsigned message, plat::WPARAM wParam, plat::LPARAM lParam);
plat::LRESULT OnDeviceChange(plat::WPARAM event, plat::LPARAM data);
// Asks the player to confirm quitting; Yes ends the program quietly.
void ConfirmQuit();

// ---- window thread ----------------------------------------------------------

// Body of the window thread (started by StartWindowThread).
void WindowThreadMain(void* unused);
// Registers the main window class and creates the game's window; first call only.
void CreateMainWindow();
// Runs one message through the interface's dialog test, then translate and dispatch.
void PumpMessage(plat::Msg& message);
// Gives the calling thread its message queue.
void EnsureThreadQueue();

// Thread-aware display operations: direct on the window thread, through a
// window request elsewhere.
void LeaveExclusiveMode();
void SetDeactivateModeAnyThread(int flag, int value);
void EnterFast3DWindow(plat::Hwnd window);
void ExitFast3DWindow(plat::Hwnd window);
std::uint8_t IsFast3DWindow();
void PrepareExitFast3DWindow();

// Called by the fatal path on a thread that must not go on while another
// thread ends the process: the window thread keeps serving messages (so the
// exiting thread's window requests complete), any other thread stops.
[[noreturn]] void StopThreadDuringFatalExit();
