/*
 * Runs the joystick calibration panel. A CalibrationSweep keeps each axis's lowest and highest raw
 * reading and the last state read. A popup window polls the device every 20 ms into that sweep,
 * repaints the readings and spins its own message loop until OK, Cancel, Return, Escape or the
 * close button sets an answer. The window procedure finds its Panel through a locked map keyed by
 * window, filled at WM_CREATE and emptied at WM_DESTROY. The backend in use is a swappable pointer
 * that defaults to the desktop panel; when headless or when no presenter serves, the desktop panel
 * prints one line and cancels.
 */
#include "platform/calibpanel.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>

#include "platform/font.h"
#include "platform/window_internal.h"

namespace plat {

// Minimum starts at the top of the range and maximum at the bottom, so the first sample sets both.
// Until then minimum is greater than maximum, and the paint code shows "-" for that axis; an
// absent axis stays that way.
void CalibrationSweep::reset(const JoyDeviceInfo& info) {
    for (int axis = 0; axis < 4; ++axis) {
        present_[axis] = info.axes[axis];
        minimum_[axis] = 65535;
        maximum_[axis] = 0;
    }
    current_ = JoyState{};
    samples_ = 0;
}

void CalibrationSweep::sample(const JoyState& state) {
    for (int axis = 0; axis < 4; ++axis) {
        if (!present_[axis]) continue;
        // Readings outside 0..65535 are clamped, so the extremes stay inside the range the
        // calibration uses.
        const std::int32_t value = std::clamp<std::int32_t>(state.axes[axis], 0, 65535);
        minimum_[axis] = std::min(minimum_[axis], value);
        maximum_[axis] = std::max(maximum_[axis], value);
    }
    current_ = state;
    ++samples_;
}

JoyCalibration CalibrationSweep::result() const {
    JoyCalibration calibration;
    // Nothing read yet: the default calibration comes back with no axis filled in.
    if (samples_ == 0) return calibration;
    for (int axis = 0; axis < 4; ++axis) {
        // The last reading becomes the centre. For example, samples of 100, 60000 and 32000 give
        // minimum 100, maximum 60000 and centre 32000.
        const std::int32_t centre = std::clamp<std::int32_t>(current_.axes[axis], 0, 65535);
        if (present_[axis] && validAxisCalibration(minimum_[axis], centre, maximum_[axis]))
            calibration.axes[axis] = AxisCalibration{true, minimum_[axis], centre, maximum_[axis]};
    }
    return calibration;
}

bool sampleDevice(int device, CalibrationSweep& sweep) {
    JoyState state;
    // The backend's own poll: a calibration already stored must not be
    // applied to the readings that replace it.
    if (joystickBackend().poll(device, &state) != JoyResult::Ok) {
        // A failed poll re-acquires the device so a later timer tick can read again; the sweep is
        // left unchanged.
        joyAcquire(device);
        return false;
    }
    sweep.sample(state);
    return true;
}

namespace {

constexpr const char* PANEL_CLASS = "Q71JoyCalibration";
constexpr int CLIENT_WIDTH = 360;
constexpr int MARGIN = 12;
constexpr int LINE = 18;
constexpr int BUTTON_WIDTH = 75;
constexpr int BUTTON_HEIGHT = 23;
// Timer id 1 fires every 20 ms, about 50 samples a second.
constexpr std::uintptr_t POLL_TIMER = 1;
constexpr std::uint32_t POLL_MS = 20;

constexpr ColorRef FACE = rgb(0xD4, 0xD0, 0xC8);
constexpr ColorRef WHITE = rgb(255, 255, 255);
constexpr ColorRef GREY = rgb(0x80, 0x80, 0x80);
constexpr ColorRef BLACK = rgb(0, 0, 0);

struct Panel {
    int device = -1;
    CalibrationSweep sweep;
    Rect ok{}, cancel{};
    // Zero means no button is held.
    int pressed = 0;  // IDOK or IDCANCEL while the left button is down on it
    // Zero while the panel runs; the loop in runInDesktop ends on any nonzero value.
    int answer = 0;
};

// Guards panels. Each entry points at a Panel on runInDesktop's stack and lives from WM_CREATE to
// WM_DESTROY.
std::mutex panelsLock;
std::map<Hwnd, Panel*> panels;

Panel* panelOf(Hwnd window) {
    std::lock_guard<std::mutex> guard(panelsLock);
    auto it = panels.find(window);
    return it == panels.end() ? nullptr : it->second;
}

constexpr const char* AXIS_LABELS[4] = {"X", "Y", "Z", "Rz"};

// Draws a bevel: the outer border colour, then the highlight edge, the shadow and the face.
// Pressed swaps white and black for a sunken look. The label is centred horizontally.
void drawButton(Hdc hdc, const Rect& r, const char* label, bool pressed) {
    FillRect(hdc, r, pressed ? WHITE : BLACK);
    FillRect(hdc, Rect{r.left, r.top, r.right - 1, r.bottom - 1}, pressed ? BLACK : WHITE);
    FillRect(hdc, Rect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, GREY);
    FillRect(hdc, Rect{r.left + 1, r.top + 1, r.right - 2, r.bottom - 2}, FACE);
    const int length = static_cast<int>(std::char_traits<char>::length(label));
    const int x = (r.left + r.right - fontTextWidth(label, length)) / 2;
    TextOut(hdc, x, r.top + 4, label, length);
}

void paintPanel(Hwnd window, const Panel& panel) {
    PaintStruct paint;
    Hdc hdc = BeginPaint(window, &paint);
    if (!hdc) return;
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, BLACK);
    // Row 0 and row 1 hold the instructions, row 2 is blank, rows 3 to 6 hold the axes and row 7
    // the buttons. The 9 * LINE in runInDesktop leaves room for them.
    auto line = [&](int row, const std::string& text) {
        TextOut(hdc, MARGIN, MARGIN + row * LINE, text.c_str(), static_cast<int>(text.size()));
    };
    line(0, "Move the stick to all its limits,");
    line(1, "let it centre, then press OK.");
    const JoyState& state = panel.sweep.current();
    int row = 3;
    for (int axis = 0; axis < 4; ++axis) {
        char text[80];
        if (panel.sweep.sampled() && panel.sweep.minimum(axis) <= panel.sweep.maximum(axis))
            std::snprintf(text, sizeof text, "%-2s %5d   seen %5d - %5d", AXIS_LABELS[axis], state.axes[axis],
                          panel.sweep.minimum(axis), panel.sweep.maximum(axis));
        else
            std::snprintf(text, sizeof text, "%-2s  -", AXIS_LABELS[axis]);
        line(row++, text);
    }
    char buttons[64];
    std::snprintf(buttons, sizeof buttons, "Buttons %c %c %c %c", state.buttons[0] ? '1' : '-',
                  state.buttons[1] ? '2' : '-', state.buttons[2] ? '3' : '-', state.buttons[3] ? '4' : '-');
    line(row, buttons);
    drawButton(hdc, panel.ok, "OK", panel.pressed == IDOK);
    drawButton(hdc, panel.cancel, "Cancel", panel.pressed == IDCANCEL);
    EndPaint(window, &paint);
}

// Half-open hit test: the right and bottom edges are outside. The result is IDOK, IDCANCEL or 0.
int buttonAt(const Panel& panel, LPARAM point) {
    const int x = lParamX(point), y = lParamY(point);
    auto inside = [&](const Rect& r) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; };
    if (inside(panel.ok)) return IDOK;
    if (inside(panel.cancel)) return IDCANCEL;
    return 0;
}

LRESULT panelProc(Hwnd window, unsigned message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        {
            std::lock_guard<std::mutex> guard(panelsLock);
            // The creation parameter passed to CreateWindow arrives as lParam and is the caller's
            // Panel.
            panels[window] = reinterpret_cast<Panel*>(lParam);
        }
        // Modal from here on, as a message box is: input reaches the panel alone.
        detail::Store& s = detail::store();
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        s.modal.push_back(window);
        return 0;
    }
    if (message == WM_DESTROY) {
        std::lock_guard<std::mutex> guard(panelsLock);
        panels.erase(window);
        return 0;
    }
    Panel* panel = panelOf(window);
    // Messages before WM_CREATE or after WM_DESTROY have no panel and get the default handling.
    if (!panel) return DefWindowProc(window, message, wParam, lParam);
    switch (message) {
    case WM_TIMER:
        // Repaint only when a fresh reading came in.
        if (sampleDevice(panel->device, panel->sweep)) InvalidateRect(window, nullptr, false);
        return 0;
    case WM_PAINT: paintPanel(window, *panel); return 0;
    case WM_KEYDOWN:
        if (wParam == VK_RETURN) panel->answer = IDOK;
        else if (wParam == VK_ESCAPE) panel->answer = IDCANCEL;
        return 0;
    case WM_LBUTTONDOWN:
        // A press captures the mouse so that the release reaches the panel even outside the
        // window.
        panel->pressed = buttonAt(*panel, lParam);
        if (panel->pressed) {
            SetCapture(window);
            InvalidateRect(window, nullptr, false);
        }
        return 0;
    case WM_LBUTTONUP: {
        const int over = buttonAt(*panel, lParam);
        const int pressed = panel->pressed;
        panel->pressed = 0;
        ReleaseCapture();
        InvalidateRect(window, nullptr, false);
        // A click counts only when released over the button it began on. For example, press on OK,
        // drag onto Cancel and release: no answer.
        if (over && over == pressed) panel->answer = over;
        return 0;
    }
    // The close button only records Cancel; the loop in runInDesktop destroys the window.
    case WM_CLOSE: panel->answer = IDCANCEL; return 0;
    default: return DefWindowProc(window, message, wParam, lParam);
    }
}

bool runInDesktop(Hwnd owner, int index, const JoyDeviceInfo& info, JoyCalibration* result) {
    (void)owner;
    // The window class is registered once per process.
    static std::once_flag registered;
    std::call_once(registered, [] {
        WindowClass panelClass;
        panelClass.name = PANEL_CLASS;
        panelClass.proc = panelProc;
        panelClass.background = static_cast<std::int64_t>(FACE);
        RegisterClass(panelClass);
    });
    Panel panel;
    panel.device = joyOpen(index);
    // No device: no window is made and the panel reports cancel.
    if (panel.device < 0) return false;
    joyAcquire(panel.device);
    panel.sweep.reset(info);
    // Gives 12 + 162 + 12 + 23 + 12 = 221. The buttons start at (360 - 150 - 8) / 2 = 101, top
    // 186: OK spans 101..176 and Cancel 184..259.
    const int clientHeight = MARGIN + 9 * LINE + MARGIN + BUTTON_HEIGHT + MARGIN;
    const int buttonsLeft = (CLIENT_WIDTH - 2 * BUTTON_WIDTH - 8) / 2;
    const int buttonsTop = clientHeight - MARGIN - BUTTON_HEIGHT;
    panel.ok = Rect{buttonsLeft, buttonsTop, buttonsLeft + BUTTON_WIDTH, buttonsTop + BUTTON_HEIGHT};
    panel.cancel = Rect{buttonsLeft + BUTTON_WIDTH + 8, buttonsTop, buttonsLeft + 2 * BUTTON_WIDTH + 8,
                        buttonsTop + BUTTON_HEIGHT};
    // Adds 6 pixels of frame and the caption to the client size, then centres the window on the
    // desktop.
    const int width = CLIENT_WIDTH + 6;
    const int height = clientHeight + 6 + detail::CAPTION_HEIGHT;
    const Size desktop = desktopSize();
    std::string title = std::string("Calibrate ") + info.name;
    Hwnd window = CreateWindow(PANEL_CLASS, title.c_str(), WS_POPUP | WS_CAPTION | WS_VISIBLE,
                               (desktop.cx - width) / 2, (desktop.cy - height) / 2, width, height, 0, 0, &panel);
    if (window == 0) {
        joyClose(panel.device);
        return false;
    }
    SetTimer(window, POLL_TIMER, POLL_MS);
    UpdateWindow(window);
    Msg message;
    while (panel.answer == 0 && IsWindow(window)) {
        const int got = GetMessage(&message, 0, 0, 0);
        if (got == 0) {
            // The thread is ending: the panel closes unanswered, the quit is
            // left for the thread's own loop.
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        // A message error ends the loop with no answer, which counts as cancel.
        if (got < 0) break;
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
    // The timer is killed before the window and device go, so no tick samples a closed device.
    KillTimer(window, POLL_TIMER);
    DestroyWindow(window);
    joyClose(panel.device);
    // Any answer but IDOK, including none at all, returns false and leaves result untouched.
    if (panel.answer != IDOK) return false;
    *result = panel.sweep.result();
    return true;
}

bool runDesktopPanel(Hwnd owner, int index, const JoyDeviceInfo& info, JoyCalibration* result) {
    if (isHeadless() || !detail::presenterServing()) {
        std::fprintf(stderr, "Joystick calibration: %s: no display for the panel, cancelled\n", info.name);
        std::fflush(stderr);
        return false;
    }
    return runInDesktop(owner, index, info, result);
}

const CalibrationPanelBackend desktopBackend{runDesktopPanel};
const CalibrationPanelBackend* currentBackend = &desktopBackend;

}  // namespace

const CalibrationPanelBackend* desktopCalibrationPanel() { return &desktopBackend; }
void setCalibrationPanelBackend(const CalibrationPanelBackend* backend) {
    // Null restores the desktop panel.
    currentBackend = backend ? backend : &desktopBackend;
}
bool runCalibrationPanel(Hwnd owner, int index, const JoyDeviceInfo& info, JoyCalibration* result) {
    return currentBackend->run(owner, index, info, result);
}

}  // namespace plat
