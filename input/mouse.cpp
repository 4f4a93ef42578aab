/*
 * Tracks the mouse from window messages on the window thread and hands position, motion and
 * buttons to the game thread through relaxed atomics. MouseHandler sorts each message into one of
 * four operations: start capture, end capture, and move handling that records nothing unless
 * captured. After a reset, a captured move first puts the pointer on the window centre, the next
 * move sets reference and position, and later moves in mode 1 store the step from the last
 * position as motion. SetMouseWindow keeps the window rectangle, centre and confinement current,
 * and cursor visibility follows requests through the system's display count.
 */
#include "input/mouse.h"

#include <atomic>

#include "core/fatal.h"
#include "core/winthread.h"
#include "hwacl/display.h"
#include "platform/pointer.h"

MouseStateRecord Mouse = {};

namespace {

constexpr std::uint8_t MOUSE_PRIORITY = 20;
constexpr auto relaxed = std::memory_order_relaxed;

// Mode 1 confines the pointer and records motion; with any other value, captured moves past the
// reference step store nothing.
std::atomic<std::int32_t> mouseMode{0};
// Written on the window thread, read on the game thread.
std::atomic<std::int32_t> positionX{0}, positionY{0}, referenceX{0}, referenceY{0};
std::atomic<std::int32_t> motionX{0}, motionY{0};
std::atomic<std::uint8_t> leftButton{0}, rightButton{0};
plat::Hwnd lastWindow = 0;


bool gameDisplayActive() { return Display.in3D.load() != 0; }

// Makes the cursor's actual visibility follow `show` through the display count.
void setCursorVisible(bool show) {
    // The system shows the cursor while its display count is 0 or more, and each call moves the
    // count by one, so the calls repeat until the count crosses, at most 64 times.
    if (show) {
        for (int tries = 0; tries < 64 && plat::ShowCursor(true) < 0; ++tries) {}
    } else {
        for (int tries = 0; tries < 64 && plat::ShowCursor(false) >= 0; ++tries) {}
    }
    Mouse.cursorVisible = show;
}

int startCapture(plat::Hwnd window, unsigned, plat::WPARAM, plat::LPARAM) {
    if (Mouse.captured) return 2;
    ClearMouseState();
    Mouse.captured = 1;
    if (!Mouse.cursorRequested) setCursorVisible(false);
    SetMouseWindow(window);
    return 2;
}

int endCapture(plat::Hwnd, unsigned, plat::WPARAM, plat::LPARAM) {
    if (!Mouse.captured) return 2;
    ClearMouseState();
    setCursorVisible(true);
    plat::ClipCursor(nullptr);
    Mouse.captured = 0;
    return 2;
}

int moveNotCaptured(plat::Hwnd, unsigned, plat::WPARAM, plat::LPARAM) { return 2; }

int moveCaptured(plat::Hwnd, unsigned message, plat::WPARAM, plat::LPARAM lParam) {
    switch (message) {
    case plat::WM_MOUSEMOVE: {
        // The low and high words of lParam, sign-extended, are the client coordinates.
        const auto x = static_cast<std::int16_t>(lParam & 0xFFFF);
        const auto y = static_cast<std::int16_t>((lParam >> 16) & 0xFFFF);
        // Tracking 0 puts the pointer on the centre and ignores this move; the next move sets
        // reference and position with no motion; only after that, in mode 1, is motion stored.
        // Motion is overwritten, not summed: a move from 400 to 410 stores 10 even if an earlier
        // step was never read.
        if (Mouse.tracking == 0) {
            plat::movePointerTo(Mouse.centreX, Mouse.centreY);
            Mouse.tracking = 1;
        } else if (Mouse.tracking == 1) {
            referenceX.store(x, relaxed);
            referenceY.store(y, relaxed);
            positionX.store(x, relaxed);
            positionY.store(y, relaxed);
            Mouse.tracking = 2;
        } else if (mouseMode.load(relaxed) == 1) {
            motionX.store(x - positionX.load(relaxed), relaxed);
            motionY.store(y - positionY.load(relaxed), relaxed);
            positionX.store(x, relaxed);
            positionY.store(y, relaxed);
        }
        return 2;
    }
    // Button messages return 1; every other message returns 2.
    case plat::WM_LBUTTONDOWN: leftButton.store(1, relaxed); return 1;
    case plat::WM_LBUTTONUP: leftButton.store(0, relaxed); return 1;
    case plat::WM_RBUTTONDOWN: rightButton.store(1, relaxed); return 1;
    case plat::WM_RBUTTONUP: rightButton.store(0, relaxed); return 1;
    default: return 2;
    }
}

// Start capture, end capture, moves when not captured, moves when captured.
using MouseOperation = int (*)(plat::Hwnd, unsigned, plat::WPARAM, plat::LPARAM);
const MouseOperation operations[4] = {startCapture, endCapture, moveNotCaptured, moveCaptured};

// Registered as the exit function, so the cursor is shown and the pointer unconfined when the
// program ends.
void releaseMouse() {
    setCursorVisible(true);
    plat::ClipCursor(nullptr);
}

}  // namespace

int InitMouse() {
    // Only the first call does anything.
    if (Mouse.installed) return 1;
    ClearMouseState();
    // cursorVisible starts from the system's current display count; in mode 1 the mouse counts as
    // captured at once, without startCapture's reset and hiding.
    Mouse.cursorVisible = plat::cursorDisplayCount() >= 0;
    if (mouseMode.load(relaxed) == 1) Mouse.captured = 1;
    AddMessageHandler(MOUSE_PRIORITY, MouseHandler);
    AddExitFunction(releaseMouse);
    Mouse.installed = 1;
    return 1;
}

void SetMouseWindow(plat::Hwnd window) {
    lastWindow = window;
    plat::Rect client{};
    // A null window or a failed rectangle query frees the pointer and keeps the stored rectangle
    // and centre; lastWindow is updated either way.
    if (!window || !plat::GetClientRect(window, &client)) {
        plat::ClipCursor(nullptr);
        return;
    }
    plat::Point topLeft{client.left, client.top};
    plat::Point bottomRight{client.right, client.bottom};
    plat::ClientToScreen(window, &topLeft);
    plat::ClientToScreen(window, &bottomRight);
    Mouse.windowRect = plat::Rect{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    // A client area from 100 to 900 on the desktop gives centre 500.
    Mouse.centreX = (topLeft.x + bottomRight.x) / 2;
    Mouse.centreY = (topLeft.y + bottomRight.y) / 2;
    // Confinement changes only in mode 1; other modes leave it as it is.
    if (mouseMode.load(relaxed) == 1) {
        if (gameDisplayActive()) plat::ClipCursor(&Mouse.windowRect);
        else plat::ClipCursor(nullptr);
    }
    // The next captured move computes motion from the stored position, without re-centring.
    Mouse.tracking = 2;
}

int ShowMouseCursor(int show) {
    const int previous = Mouse.cursorRequested;
    // Any non-zero request counts as 1; the cursor changes at once, and later moves or clicks in
    // the window hide it again unless it is requested.
    Mouse.cursorRequested = show ? 1 : 0;
    if (show) setCursorVisible(true);
    else setCursorVisible(false);
    return previous;
}

void GetMouseState(std::int32_t* x, std::int32_t* y, std::int32_t* buttons) {
    *x = positionX.load(relaxed);
    *y = positionY.load(relaxed);
    *buttons = GetMouseButtons();
}

void GetMouseMotion(std::int32_t* dx, std::int32_t* dy) {
    *dx = motionX.exchange(0, relaxed);
    *dy = motionY.exchange(0, relaxed);
}

// Both buttons down gives 3.
std::int32_t GetMouseButtons() { return leftButton.load(relaxed) | rightButton.load(relaxed) << 1; }

int SetMouseMode(int mode) { return mouseMode.exchange(mode, relaxed); }

void ClearMouseState() {
    // Tracking 0 makes the next captured move re-centre the pointer.
    positionX = positionY = referenceX = referenceY = motionX = motionY = 0;
    leftButton = rightButton = 0;
    Mouse.tracking = 0;
}

int MouseHandler(plat::Hwnd window, unsigned message, plat::WPARAM wParam, plat::LPARAM lParam) {
    switch (message) {
    case plat::WM_DESTROY:
        // Window destruction ends capture and frees the pointer, whether or not it was captured.
        operations[1](window, message, wParam, lParam);
        plat::ClipCursor(nullptr);
        return 2;
    case plat::WM_MOVE:
    case plat::WM_SIZE:
    case plat::WM_WINDOWPOSCHANGED:
        SetMouseWindow(window);
        return 2;
    case plat::WM_ACTIVATE:
        SetMouseWindow(window);
        // Activation starts capture only in mode 1; deactivation ends it only while the game
        // display is not showing, so the 3D view keeps its capture.
        if ((wParam & 0xFFFF) != plat::WA_INACTIVE) {
            if (mouseMode.load(relaxed) == 1) operations[0](window, message, wParam, lParam);
        } else if (!gameDisplayActive()) {
            operations[1](window, message, wParam, lParam);
        }
        return 2;
    case plat::WM_NCMOUSEMOVE:
        // Over the window frame the cursor is always shown.
        if (!Mouse.cursorVisible) setCursorVisible(true);
        return 2;
    case plat::WM_MOUSEMOVE:
    case plat::WM_LBUTTONDOWN:
    case plat::WM_LBUTTONUP:
    case plat::WM_RBUTTONDOWN:
    case plat::WM_RBUTTONUP:
        // Moves and clicks in the client area hide the cursor unless it was requested.
        if (Mouse.cursorVisible && !Mouse.cursorRequested) setCursorVisible(false);
        return Mouse.captured ? operations[3](window, message, wParam, lParam)
                              : operations[2](window, message, wParam, lParam);
    default:
        return 2;
    }
}
