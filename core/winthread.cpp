/*
 * Traps hardware faults on the game thread and keeps the main window's message-handler registry
 * and power state. FaultFilter first offers floating-point, divide and overflow faults to hooks
 * that may move the instruction pointer to a resume address. A fault not resumed is passed on
 * untouched when DontTrapFaults is set; a hard fault is otherwise saved once in SavedFaultContext
 * and turned into a fatal register report. AddMessageHandler keeps handlers sorted by priority,
 * and OfferToMessageHandlers walks them in that order until one claims the message.
 */
#include "core/winthread.h"

#include <cstdio>

#include "core/fatal.h"
#include "core/startup.h"
#include "platform/system.h"

// An ip of 0 means no fault has been saved yet; FaultFilter relies on that to report only the
// first.
plat::FaultContext SavedFaultContext{};
// 1 while running, 0 after a suspend broadcast.
std::uint8_t PowerFlag = 1;

namespace {

FaultHook divisionHook = DefaultDivisionHook;
FaultHook fpeHook = DefaultFpeHook;
bool divisionHookInstalled = false;

struct HandlerEntry {
    std::uint8_t priority;
    MessageHandler handler;
};
// Kept in ascending priority order; only the first handlerCount entries are live.
HandlerEntry handlers[MAX_MESSAGE_HANDLERS + 1];
int handlerCount = 0;

AppSuspendCallback suspendCallback = nullptr;

}  // namespace

// ---- fault trapping -------------------------------------------------------

std::uintptr_t DefaultDivisionHook(std::uintptr_t address) { return address; }
std::uintptr_t DefaultFpeHook(std::uintptr_t address) { return address; }

void SetDivisionHandler(FaultHook hook) {
    // The default hook does not count as installed, so exactly one call may replace it.
    if (divisionHookInstalled) FatalError("only 1 division handler allowed");
    divisionHookInstalled = true;
    divisionHook = hook;
}

plat::FaultAction FaultFilter(plat::FaultKind kind, plat::FaultContext& context) {
    using plat::FaultKind;
    if (kind == FaultKind::FloatingPoint || kind == FaultKind::IntegerDivideByZero || kind == FaultKind::IntegerOverflow) {
        // Integer overflow goes to the division hook along with divide-by-zero.
        FaultHook hook = kind == FaultKind::FloatingPoint ? fpeHook : divisionHook;
        std::uintptr_t resume = hook(static_cast<std::uintptr_t>(context.ip));
        // A hook returning the same address means it did not recover, and the fault goes on to the
        // checks below.
        if (resume != context.ip) {
            context.ip = resume;
            return plat::FaultAction::ContinueExecution;
        }
    }
    if (DontTrapFaults) {
        // Exclusive display mode is left, when a hook for that is set, before the fault is handed
        // to the next handler.
        if (GetFatalHooks().leaveExclusiveMode) GetFatalHooks().leaveExclusiveMode();
        return plat::FaultAction::ContinueSearch;
    }
    switch (kind) {
    case FaultKind::Misalignment:
    case FaultKind::AccessViolation:
    case FaultKind::InPageError:
    case FaultKind::IllegalInstruction:
    case FaultKind::PrivilegedInstruction:
    case FaultKind::StackOverflow:
        // A second fault, such as one raised while reporting, finds ip set and is passed on
        // instead of overwriting the first.
        if (SavedFaultContext.ip != 0) return plat::FaultAction::ContinueSearch;
        SavedFaultContext = context;
        // Resuming at the report cannot work from a signal handler on every
        // stack, so the report runs here, on the alternate signal stack.
        ReportProgramFault();
        return plat::FaultAction::ContinueSearch;
    default:
        return plat::FaultAction::ContinueSearch;
    }
}

void ReportProgramFault() {
    const plat::FaultContext& c = SavedFaultContext;
    // Prints the fault address, then bp, sp, ip and flags, the general registers ax to di, and the
    // segment registers.
    FatalError(
        "Program fault at 0x%lX, cleanup up and exiting!\r%08lX %08lX %08lX %08lX\r%08lX %08lX %08lX %08lX %08lX "
        "%08lX\r%08lX %08lX %08lX %08lX %08lX %08lX",
        static_cast<unsigned long>(c.ip), static_cast<unsigned long>(c.bp), static_cast<unsigned long>(c.sp),
        static_cast<unsigned long>(c.ip), static_cast<unsigned long>(c.flags), static_cast<unsigned long>(c.ax),
        static_cast<unsigned long>(c.bx), static_cast<unsigned long>(c.cx), static_cast<unsigned long>(c.dx),
        static_cast<unsigned long>(c.si), static_cast<unsigned long>(c.di), static_cast<unsigned long>(c.ds),
        static_cast<unsigned long>(c.es), static_cast<unsigned long>(c.fs), static_cast<unsigned long>(c.gs),
        static_cast<unsigned long>(c.cs), static_cast<unsigned long>(c.ss));
}

void InstallFaultFilter() { plat::installFaultTrap(FaultFilter); }

// ---- message handlers -------------------------------------------------------

void AddMessageHandler(std::uint8_t priority, MessageHandler handler) {
    // The eighth registration is fatal, so at most MAX_MESSAGE_HANDLERS are held.
    if (handlerCount >= MAX_MESSAGE_HANDLERS) {
        FatalError("too many message handlers");
        return;
    }
    int at = 0;
    while (at < handlerCount && handlers[at].priority <= priority) ++at;
    for (int i = handlerCount; i > at; --i) handlers[i] = handlers[i - 1];
    handlers[at] = HandlerEntry{priority, handler};
    ++handlerCount;
}

void ResetMessageHandlers() { handlerCount = 0; }

bool OfferToMessageHandlers(plat::Hwnd window, unsigned message, plat::WPARAM wParam, plat::LPARAM lParam,
                            plat::LRESULT& result) {
    for (int i = 0; i < handlerCount; ++i) {
        int answer = handlers[i].handler(window, message, wParam, lParam);
        // Answer 1 makes the procedure return 0 and answer 3 makes it return 1; any other answer
        // passes the message to the next handler.
        if (answer == 1 || answer == 3) {
            result = answer == 1 ? 0 : 1;
            return true;
        }
    }
    return false;
}

void SetAppSuspendCallback(AppSuspendCallback callback) {
    // Only the first non-null callback is kept; a null argument leaves the slot open for a later
    // call.
    if (!suspendCallback) suspendCallback = callback;
}

AppSuspendCallback GetAppSuspendCallback() { return suspendCallback; }

void OnPowerBroadcast(plat::WPARAM event) {
    // Critical and normal resumes both set the flag; other power events leave it unchanged.
    if (event == plat::PBT_APMSUSPEND)
        PowerFlag = 0;
    else if (event == plat::PBT_APMRESUMECRITICAL || event == plat::PBT_APMRESUMESUSPEND)
        PowerFlag = 1;
}
