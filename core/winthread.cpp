#include "core/winthread.h"

#include <cstdio>

#include "core/fatal.h"
#include "core/startup.h"
#include "core/windebug.h"
#include "gui/frontend.h"
#include "gui/winface.h"
#include "hwacl/hwacl.h"
#include "platform/system.h"
#include "sound/soundfont.h"

plat::FaultContext SavedFaultContext{};
std::uint8_t PowerFlag = 1;

namespace {

FaultHook divisionHook = DefaultDivisionHook;
FaultHook fpeHook = DefaultFpeHook;
bool divisionHookInstalled = false;

struct HandlerEntry {
    std::uint8_t priority;
    MessageHandler handler;
};
HandlerEntry handlers[MAX_MESSAGE_HANDLERS + 1];
int handlerCount = 0;

AppSuspendCallback suspendCallback = nullptr;
bool mainWindowCreated = false;
std::uint8_t fast3DWindow = 0;

}  // namespace

// ---- fault trapping -------------------------------------------------------

std::uintptr_t DefaultDivisionHook(std::uintptr_t address) { return address; }
std::uintptr_t DefaultFpeHook(std::uintptr_t address) { return address; }

void SetDivisionHandler(FaultHook hook) {
    if (divisionHookInstalled) FatalError("only 1 division handler allowed");
    divisionHookInstalled = true;
    divisionHook = hook;
}

plat::FaultAction FaultFilter(plat::FaultKind kind, plat::FaultContext& context) {
    using plat::FaultKind;
    if (kind == FaultKind::FloatingPoint || kind == FaultKind::IntegerDivideByZero || kind == FaultKind::IntegerOverflow) {
        FaultHook hook = kind == FaultKind::FloatingPoint ? fpeHook : divisionHook;
        std::uintptr_t resume = hook(static_cast<std::uintptr_t>(context.ip));
        if (resume != context.ip) {
            context.ip = resume;
            return plat::FaultAction::ContinueExecution;
        }
    }
    if (DontTrapFaults) {
        LeaveExclusiveMode();
        return plat::FaultAction::ContinueSearch;
    }
    switch (kind) {
    case FaultKind::Misalignment:
    case FaultKind::AccessViolation:
    case FaultKind::InPageError:
    case FaultKind::IllegalInstruction:
    case FaultKind::PrivilegedInstruction:
    case FaultKind::StackOverflow:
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

void SetAppSuspendCallback(AppSuspendCallback callback) {
    if (!suspendCallback) suspendCallback = callback;
}

AppSuspendCallback GetAppSuspendCallback() { return suspendCallback; }

void OnPowerBroadcast(plat::WPARAM event) {
    if (event == plat::PBT_APMSUSPEND)
        PowerFlag = 0;
    else if (event == plat::PBT_APMRESUMECRITICAL || event == plat::PBT_APMRESUMESUSPEND)
        PowerFlag = 1;
}

plat::LRESULT OnDeviceChange(plat::WPARAM event, plat::LPARAM data) {
    // The data block of a volume event: a flag word telling a media (CD) volume.
    (void)data;
    if (event == plat::DBT_DEVNODES_CHANGED) {
        MinimizeGame();
    } else if (event == plat::DBT_DEVICEARRIVAL && data != 0) {
        WinDebugPrintf(4, "CD changed");
        if (CdMusicOn) {
            int drive = FindAudioCd();
            if (drive) {
                CdState = 3;
                ResumeCdThread(drive);
            }
        }
    } else if (event == plat::DBT_DEVICEREMOVECOMPLETE && data != 0) {
        WinDebugPrintf(4, "CD changed");
        if (CdMusicOn && !FindAudioCd()) {
            WinDebugPrintf(4, "CD changed and removed");
            PauseCdThread(1);
        }
    }
    return 1;
}

void ConfirmQuit() {
    RealizeGamePalette();
    int answer = plat::MessageBox(GameWindow, "Are you sure", ProductTitle,
                                  plat::MB_YESNO | plat::MB_ICONQUESTION | plat::MB_SETFOREGROUND);
    GrabSystemPalette();
    if (answer == plat::IDYES) {
        hwaclRequestQuit();
        FatalError("%s", "");
    }
}

plat::LRESULT MainWindowProc(plat::Hwnd window, unsigned message, plat::WPARAM wParam, plat::LPARAM lParam) {
    for (int i = 0; i < handlerCount; ++i) {
        int answer = handlers[i].handler(window, message, wParam, lParam);
        if (answer == 1) return 0;
        if (answer == 3) return 1;
    }
    switch (message) {
    case plat::WM_DESTROY:
        ReleaseGameWindowSurface();
        plat::PostQuitMessage(0);
        break;
    case plat::WM_CLOSE:
        ConfirmQuit();
        return 0;
    case plat::WM_MEASUREITEM:
        MeasureOwnerDrawItem(lParam, wParam);
        break;
    case plat::WM_POWER:
    case plat::WM_POWERBROADCAST:
        OnPowerBroadcast(wParam);
        break;
    case plat::WM_DEVICECHANGE:
        return OnDeviceChange(wParam, lParam);
    default:
        break;
    }
    return plat::DefWindowProc(window, message, wParam, lParam);
}

plat::LRESULT RequestWindowProc(plat::Hwnd window, unsigned message, plat::WPARAM wParam, plat::LPARAM lParam) {
    DispatchWindowRequest(window, message, wParam, lParam);
    return 0;
}

// ---- window thread ------------------------------------------------------------

void EnsureThreadQueue() {
    plat::Msg probe;
    plat::PeekMessage(&probe, 0, plat::WM_USER, plat::WM_USER, plat::PM_NOREMOVE);
}

void WindowThreadMain(void*) {
    if (plat::environmentValue("KBTDEBUG")) OpenDebugWindow();
    EnsureThreadQueue();
    Platform.windowThreadId = plat::currentThreadId();
    plat::startPresenter();
    plat::Hwnd request = plat::CreateWindow("STATIC", "", plat::WS_POPUP, 0, 0, 0, 0, 0, 0);
    plat::SetWindowProc(request, RequestWindowProc);
    Platform.requestWindow = request;
    SetRequestWindow(request, Platform.windowThreadId);
    Platform.startEvent->set();
    DDInitDisplaySettings();
    plat::Msg message;
    while (plat::GetMessage(&message, 0, 0, 0) == 1) PumpMessage(message);
}

void PumpMessage(plat::Msg& message) {
    if (TranslateDialogKeys(&message)) return;
    plat::TranslateMessage(&message);
    plat::DispatchMessage(&message);
}

void CreateMainWindow() {
    if (mainWindowCreated) return;
    mainWindowCreated = true;
    if (!Platform.previousInstance) {
        plat::WindowClass mainClass;
        mainClass.name = ProductTitle;
        mainClass.proc = MainWindowProc;
        mainClass.style = plat::CS_VREDRAW | plat::CS_HREDRAW | plat::CS_DBLCLKS | plat::CS_OWNDC | plat::CS_SAVEBITS |
                          plat::CS_BYTEALIGNCLIENT;
        mainClass.background = plat::rgb(0, 0, 0);
        // The class icon comes from the icon file when one is named; the
        // presenter's window has no per-class icon, so the name is only kept.
        if (!plat::RegisterClass(mainClass)) FatalError("couldn't register window class");
    }
    RegisterEditSuperclass();
    WindowRequest block{};
    PostWindowRequest(KBT_CREATE3DWINDOW, 0, &block);
}

void LeaveExclusiveMode() {
    if (!Platform.windowThreadStarted || OnWindowThread())
        LeaveExclusiveModeDirect();
    else
        LeaveExclusiveModeRequest();
}

void SetDeactivateModeAnyThread(int flag, int value) {
    if (!Platform.windowThreadStarted || OnWindowThread())
        SetDeactivateModeDirect(flag, value);
    else
        SetDeactivateMode(flag, value);
}

void EnterFast3DWindow(plat::Hwnd window) {
    // PENDING: the full-screen flight window comes with the display layer's
    // screen modes; the game's display is simply marked as showing.
    (void)window;
    fast3DWindow = 1;
}

void ExitFast3DWindow(plat::Hwnd window) {
    (void)window;
    fast3DWindow = 0;
}

std::uint8_t IsFast3DWindow() { return fast3DWindow; }

void PrepareExitFast3DWindow() {}

void StopThreadDuringFatalExit() {
    if (OnWindowThread()) {
        // Keep serving: the exiting thread may be waiting for a window request.
        plat::Msg message;
        for (;;) {
            if (plat::GetMessage(&message, 0, 0, 0) == 1) plat::DispatchMessage(&message);
            else plat::sleepMs(10);
        }
    }
    plat::parkForever();
}
