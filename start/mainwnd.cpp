/*
 * Runs the game's main window and the thread that owns it. The window thread makes its own message
 * queue, records its thread id, starts the presenter and creates a hidden request window, then
 * sets the start event and pumps messages until GetMessage stops returning 1. Other threads reach
 * that thread through posted window requests: creating the 3D window and entering or leaving it.
 * Leaving exclusive mode and setting the deactivate mode run directly when the window thread has
 * not started or is the caller, and otherwise go through a request. Device events pause or resume
 * CD music, and closing the window asks the player first.
 */
#include "start/mainwnd.h"

#include <cstdio>

#include "core/fatal.h"
#include "core/startup.h"
#include "core/windebug.h"
#include "core/winthread.h"
#include "gui/frontend.h"
#include "gui/winface.h"
#include "hwacl/hwacl.h"
#include "platform/system.h"
#include "sound/soundfont.h"

namespace {

bool mainWindowCreated = false;

}  // namespace

// Always returns 1. A change of device nodes minimizes the game. An arrival or removal with
// nonzero data acts only while CD music is on: it resumes the CD thread when the disc is ready, or
// pauses it when the disc is gone.
plat::LRESULT OnDeviceChange(plat::WPARAM event, plat::LPARAM data) {
    // The data block of a volume event: a flag word telling a media (CD) volume.
    (void)data;
    if (event == plat::DBT_DEVNODES_CHANGED) {
        MinimizeGame();
    } else if (event == plat::DBT_DEVICEARRIVAL && data != 0) {
        WinDebugPrintf(4, "CD changed");
        if (CdMusicOn && IsCdReady()) {
            CdState = 3;
            ResumeCdThread();
        }
    } else if (event == plat::DBT_DEVICEREMOVECOMPLETE && data != 0) {
        WinDebugPrintf(4, "CD changed");
        if (CdMusicOn && !IsCdReady()) {
            WinDebugPrintf(4, "CD changed and removed");
            PauseCdThread(0);  // the track is kept for the disc's return
        }
    }
    return 1;
}

// The system palette is shown so the message box draws correctly, and the game palette is restored
// before the answer is acted on. Only a yes stops hwacl and quits.
void ConfirmQuit() {
    ShowSystemPalette();
    int answer = plat::MessageBox(GameWindow, "Are you sure", ProductTitle,
                                  plat::MB_YESNO | plat::MB_ICONQUESTION | plat::MB_SETFOREGROUND);
    RealizeGamePalette();
    if (answer == plat::IDYES) {
        hwaclRequestStop();
        QuitProgram();
    }
}

plat::LRESULT MainWindowProc(plat::Hwnd window, unsigned message, plat::WPARAM wParam, plat::LPARAM lParam) {
    plat::LRESULT handled = 0;
    // A handler that takes the message supplies the result, and the switch and default processing
    // are skipped.
    if (OfferToMessageHandlers(window, message, wParam, lParam, handled)) return handled;
    switch (message) {
    case plat::WM_DESTROY:
        ReleaseGameWindowSurface();
        plat::PostQuitMessage(0);
        break;
    case plat::WM_CLOSE:
        // Returning here skips the default processing, so only a yes in ConfirmQuit ends the
        // program.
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

// Every message goes to the request dispatcher, and the result is always 0.
plat::LRESULT RequestWindowProc(plat::Hwnd window, unsigned message, plat::WPARAM wParam, plat::LPARAM lParam) {
    DispatchWindowRequest(window, message, wParam, lParam);
    return 0;
}

// ---- window thread ------------------------------------------------------------

void EnsureThreadQueue() {
    plat::Msg probe;
    // Peeking without removing gives this thread a message queue before anything is posted to it.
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
    // Set only after the thread id and request window are stored, so a waiting starter finds both
    // filled in.
    Platform.startEvent->set();
    DDInitDisplaySettings();
    plat::Msg message;
    while (plat::GetMessage(&message, 0, 0, 0) == 1) PumpMessage(message);
}

void PumpMessage(plat::Msg& message) {
    // A key the dialog code consumes is neither translated nor dispatched.
    if (TranslateDialogKeys(&message)) return;
    plat::TranslateMessage(&message);
    plat::DispatchMessage(&message);
}

void CreateMainWindow() {
    if (mainWindowCreated) return;
    // Set before any work, so a second call returns at once even if registration fails.
    mainWindowCreated = true;
    // The class is registered only without a previous instance. The edit superclass and the create
    // request follow in both cases.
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
    // Before the window thread starts, or on that thread, the call runs directly. Otherwise it is
    // posted as a request.
    if (!Platform.windowThreadStarted || OnWindowThread())
        DDLeaveExclusive();
    else
        DDLeaveExclusiveRequest();
}

void SetDeactivateModeAnyThread(int flag, int value) {
    if (!Platform.windowThreadStarted || OnWindowThread())
        SetDeactivateModeDirect(flag, value);
    else
        SetDeactivateMode(flag, value);
}

void EnterFast3DWindow(plat::Hwnd window) {
    WindowRequest block{};
    PostWindowRequest(KBT_ENTER3DWINDOW, window, &block);
}

void ExitFast3DWindow(plat::Hwnd window) {
    WindowRequest block{};
    PostWindowRequest(KBT_EXIT3DWINDOW, window, &block);
}

std::uint8_t IsFast3DWindow() { return Display.in3D.load(); }

void PrepareExitFast3DWindow() {}

void StopThreadDuringFatalExit() {
    // Neither branch returns. The window thread keeps dispatching and retries every 10 ms whenever
    // GetMessage does not return 1, while any other thread parks.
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
