// The window thread, the main window and fault trapping. The window thread
// owns every window and runs the message loop; the game thread reaches it
// only through window requests. The main window's procedure offers messages
// to a registry of handlers that input, sound and display modules plug into.
// The fault filter wraps the game thread and turns a hard fault into one
// fatal report.
#pragma once

#include <cstdint>

#include "platform/faults.h"
#include "platform/window.h"

// ---- fault trapping -------------------------------------------------------

// Maps a faulting instruction address to a resume address; the identity when
// the fault is not one the hook's owner recovers from.
using FaultHook = std::uintptr_t (*)(std::uintptr_t address);
std::uintptr_t DefaultDivisionHook(std::uintptr_t address);
std::uintptr_t DefaultFpeHook(std::uintptr_t address);
// Installs the divide-fault hook; a second installation is fatal.
void SetDivisionHandler(FaultHook hook);

// The filter of the game thread's fault frame.
plat::FaultAction FaultFilter(plat::FaultKind kind, plat::FaultContext& context);
// Reports the saved fault through FatalError.
void ReportProgramFault();
// Installs FaultFilter for the calling (game) thread.
void InstallFaultFilter();
// Registers of the first hard fault; ip is 0 until one was taken.
extern plat::FaultContext SavedFaultContext;

// ---- main window message handlers ------------------------------------------

constexpr int MAX_MESSAGE_HANDLERS = 7;
// A handler answers 1 (handled, the procedure returns 0), 3 (handled, the
// procedure returns 1) or anything else (not handled).
using MessageHandler = int (*)(plat::Hwnd window, unsigned message, plat::WPARAM wParam, plat::LPARAM lParam);
// Inserts behind every entry of lower or equal priority; the eighth is fatal.
void AddMessageHandler(std::uint8_t priority, MessageHandler handler);
// Empties the registry (tests).
void ResetMessageHandlers();

// Power state: cleared on suspend, set on resume.
extern std::uint8_t PowerFlag;
using AppSuspendCallback = void (*)(int suspended);
// Keeps the first callback given.
void SetAppSuspendCallback(AppSuspendCallback callback);
AppSuspendCallback GetAppSuspendCallback();

plat::LRESULT MainWindowProc(plat::Hwnd window, unsigned message, plat::WPARAM wParam, plat::LPARAM lParam);
plat::LRESULT RequestWindowProc(plat::Hwnd window, unsigned message, plat::WPARAM wParam, plat::LPARAM lParam);
void OnPowerBroadcast(plat::WPARAM event);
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
