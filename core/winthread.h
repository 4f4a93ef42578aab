// Fault trapping and the main window's message-handler registry: the parts of
// the window-thread module that lower layers use. The fault filter wraps the
// game thread and turns a hard fault into one fatal report; the main window's
// procedure (start/mainwnd) offers messages to the registry, which input,
// sound and display modules plug into.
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
// Offers a main-window message to the handlers in order; true with the
// procedure's result when one handled it.
bool OfferToMessageHandlers(plat::Hwnd window, unsigned message, plat::WPARAM wParam, plat::LPARAM lParam,
                            plat::LRESULT& result);

// Power state: cleared on suspend, set on resume.
extern std::uint8_t PowerFlag;
using AppSuspendCallback = void (*)(int suspended);
// Keeps the first callback given.
void SetAppSuspendCallback(AppSuspendCallback callback);
AppSuspendCallback GetAppSuspendCallback();

void OnPowerBroadcast(plat::WPARAM event);
