// The presenter: one SDL window that shows the desktop framebuffer and turns
// the display's keyboard, mouse, focus and close events into window input.
// It lives on the thread that owns the windows; that thread's message waits
// wake every 10 ms to pump it.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include <SDL.h>

#include "platform/exclusive.h"
#include "platform/pointer.h"
#include "platform/window.h"
#include "platform/window_internal.h"

namespace plat {

namespace {

// The thread that owns the presenter (0: none yet); written once.
std::atomic<ThreadId> presenterOwner{0};
std::atomic<bool> presenterOpen{false};
std::atomic<bool> presenterFailed{false};
std::atomic<std::uint32_t> framesShown{0};
std::atomic<std::uint64_t> eventsServed{0};
// A close request of the display, taken out of the event stream as it arrives
// (even when the display's event queue is full) and posted by the next pump;
// it stays set while the post fails.
std::atomic<bool> closeRequested{false};
bool openAttempted = false;  // owner thread only

// Owner thread only.
SDL_Window* sdlWindow = nullptr;
SDL_Renderer* sdlRenderer = nullptr;
SDL_Texture* sdlTexture = nullptr;
std::uint32_t lastPresentMs = 0;
std::string shownTitle;
bool displayMinimised = false;  // the display window was minimised because every window is
std::atomic<bool> displayFullScreen{false};  // the display window fills the screen for the exclusive display
std::vector<std::uint32_t> frame;
Size frameSize{};  // the desktop's size the texture and frame have
// The desktop's size as the pointer sees it (read by translate, any thread that pumps).
std::atomic<int> pointerWidth{DESKTOP_WIDTH}, pointerHeight{DESKTOP_HEIGHT};

constexpr std::uint32_t PRESENT_INTERVAL_MS = 10;
// Display events served per pump: the thread goes back to its messages after
// this many even while more keep coming.
constexpr int EVENTS_PER_PUMP = 256;

bool headlessChosen() {
    const char* video = environmentValue("Q71_VIDEO");
    return video && std::strcmp(video, "headless") == 0;
}

bool headlessByEnvironment() {
    if (headlessChosen()) return true;
    const char* x11 = environmentValue("DISPLAY");
    const char* wayland = environmentValue("WAYLAND_DISPLAY");
    return !(x11 && *x11) && !(wayland && *wayland);
}

void closeDisplay() {
    if (sdlTexture) SDL_DestroyTexture(sdlTexture);
    if (sdlRenderer) SDL_DestroyRenderer(sdlRenderer);
    if (sdlWindow) SDL_DestroyWindow(sdlWindow);
    sdlTexture = nullptr;
    sdlRenderer = nullptr;
    sdlWindow = nullptr;
}

// Pointer motions merge as they arrive: a motion that follows a motion still
// waiting in the display's queue is not queued; the waiting one is delivered
// with the latest position instead. Each waiting motion is known by its own
// position and time, in queue order.
struct WaitingMotion {
    Sint32 x;
    Sint32 y;
    Uint32 timestamp;
    Sint32 latestX;
    Sint32 latestY;
};
std::mutex motionLock;
std::deque<WaitingMotion> waitingMotions;
bool lastQueuedIsMotion = false;

// Runs for every event as the display delivers it, before it is queued (on
// the thread that pumps, or one that pushes an event). The display's close
// button arrives as SDL_WINDOWEVENT_CLOSE and, for the last window, once more
// as SDL_QUIT; signal handlers are off, so SDL_QUIT has no other source here.
// The window event becomes one close request (one click shows one quit
// confirmation); neither is queued.
int SDLCALL filterArrivingEvent(void*, SDL_Event* event) {
    if (event->type == SDL_QUIT) return 0;
    if (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_CLOSE) {
        closeRequested.store(true);
        return 0;
    }
    std::lock_guard<std::mutex> guard(motionLock);
    if (event->type != SDL_MOUSEMOTION) {
        lastQueuedIsMotion = false;
        return 1;
    }
    if (lastQueuedIsMotion && !waitingMotions.empty()) {
        waitingMotions.back().latestX = event->motion.x;
        waitingMotions.back().latestY = event->motion.y;
        return 0;
    }
    waitingMotions.push_back({event->motion.x, event->motion.y, event->motion.timestamp, event->motion.x, event->motion.y});
    lastQueuedIsMotion = true;
    return 1;
}

// A motion taken from the queue gets the latest position merged into it.
void takeLatestPosition(SDL_MouseMotionEvent* motion) {
    std::lock_guard<std::mutex> guard(motionLock);
    while (!waitingMotions.empty()) {
        WaitingMotion waiting = waitingMotions.front();
        waitingMotions.pop_front();
        // Older entries are motions the display dropped after the filter let them pass (a full queue).
        if (waiting.x == motion->x && waiting.y == motion->y && waiting.timestamp == motion->timestamp) {
            motion->x = waiting.latestX;
            motion->y = waiting.latestY;
            return;
        }
    }
}

// A texture of the desktop's size, the renderer's logical size set to it (so
// pointer positions arrive in desktop pixels) and the frame sized to match.
SDL_Texture* textureFor(Size size) {
    SDL_Texture* texture =
        SDL_CreateTexture(sdlRenderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, size.cx, size.cy);
    if (!texture) return nullptr;
    SDL_RenderSetLogicalSize(sdlRenderer, size.cx, size.cy);
    frame.assign(static_cast<std::size_t>(size.cx) * static_cast<std::size_t>(size.cy), 0);
    frameSize = size;
    pointerWidth.store(size.cx);
    pointerHeight.store(size.cy);
    return texture;
}

// Follows a change of the desktop's size: a new texture and, in a window, the
// window at the desktop's size. false when no texture of the new size could be made.
bool followDesktopSize(Size size) {
    if (size.cx == frameSize.cx && size.cy == frameSize.cy) return true;
    SDL_Texture* texture = textureFor(size);
    if (!texture) return false;
    SDL_DestroyTexture(sdlTexture);
    sdlTexture = texture;
    if (!displayFullScreen.load()) SDL_SetWindowSize(sdlWindow, size.cx, size.cy);
    return true;
}

bool openDisplay() {
    if (headlessByEnvironment()) return false;
    // Ctrl+C should end the program as usual, not become a close request.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    SDL_SetEventFilter(filterArrivingEvent, nullptr);
    const Size desktop = desktopSize();
    sdlWindow = SDL_CreateWindow("Q-71", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, desktop.cx, desktop.cy,
                                 SDL_WINDOW_RESIZABLE);
    if (sdlWindow) {
        sdlRenderer = SDL_CreateRenderer(sdlWindow, -1, SDL_RENDERER_ACCELERATED);
        if (!sdlRenderer) sdlRenderer = SDL_CreateRenderer(sdlWindow, -1, SDL_RENDERER_SOFTWARE);
    }
    if (sdlRenderer) sdlTexture = textureFor(desktopSize());
    if (!sdlTexture) {
        closeDisplay();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    // Characters come from the key messages (TranslateMessage), not from the
    // display's text input.
    SDL_StopTextInput();
    return true;
}

struct KeyMapping {
    SDL_Scancode scancode;
    unsigned virtualKey;
    unsigned scanCode;  // PC set 1
    bool extended;
};

// Physical keys to virtual keys and PC scan codes. Letter keys take their
// virtual key from the layout (the key's character), see keyFor.
constexpr KeyMapping keyTable[] = {
    {SDL_SCANCODE_A, 'A', 0x1E, false},        {SDL_SCANCODE_B, 'B', 0x30, false},
    {SDL_SCANCODE_C, 'C', 0x2E, false},        {SDL_SCANCODE_D, 'D', 0x20, false},
    {SDL_SCANCODE_E, 'E', 0x12, false},        {SDL_SCANCODE_F, 'F', 0x21, false},
    {SDL_SCANCODE_G, 'G', 0x22, false},        {SDL_SCANCODE_H, 'H', 0x23, false},
    {SDL_SCANCODE_I, 'I', 0x17, false},        {SDL_SCANCODE_J, 'J', 0x24, false},
    {SDL_SCANCODE_K, 'K', 0x25, false},        {SDL_SCANCODE_L, 'L', 0x26, false},
    {SDL_SCANCODE_M, 'M', 0x32, false},        {SDL_SCANCODE_N, 'N', 0x31, false},
    {SDL_SCANCODE_O, 'O', 0x18, false},        {SDL_SCANCODE_P, 'P', 0x19, false},
    {SDL_SCANCODE_Q, 'Q', 0x10, false},        {SDL_SCANCODE_R, 'R', 0x13, false},
    {SDL_SCANCODE_S, 'S', 0x1F, false},        {SDL_SCANCODE_T, 'T', 0x14, false},
    {SDL_SCANCODE_U, 'U', 0x16, false},        {SDL_SCANCODE_V, 'V', 0x2F, false},
    {SDL_SCANCODE_W, 'W', 0x11, false},        {SDL_SCANCODE_X, 'X', 0x2D, false},
    {SDL_SCANCODE_Y, 'Y', 0x15, false},        {SDL_SCANCODE_Z, 'Z', 0x2C, false},
    {SDL_SCANCODE_1, '1', 0x02, false},        {SDL_SCANCODE_2, '2', 0x03, false},
    {SDL_SCANCODE_3, '3', 0x04, false},        {SDL_SCANCODE_4, '4', 0x05, false},
    {SDL_SCANCODE_5, '5', 0x06, false},        {SDL_SCANCODE_6, '6', 0x07, false},
    {SDL_SCANCODE_7, '7', 0x08, false},        {SDL_SCANCODE_8, '8', 0x09, false},
    {SDL_SCANCODE_9, '9', 0x0A, false},        {SDL_SCANCODE_0, '0', 0x0B, false},
    {SDL_SCANCODE_RETURN, VK_RETURN, 0x1C, false},
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE, 0x01, false},
    {SDL_SCANCODE_BACKSPACE, VK_BACK, 0x0E, false},
    {SDL_SCANCODE_TAB, VK_TAB, 0x0F, false},
    {SDL_SCANCODE_SPACE, VK_SPACE, 0x39, false},
    {SDL_SCANCODE_MINUS, VK_OEM_MINUS, 0x0C, false},
    {SDL_SCANCODE_EQUALS, VK_OEM_PLUS, 0x0D, false},
    {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4, 0x1A, false},
    {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6, 0x1B, false},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5, 0x2B, false},
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1, 0x27, false},
    {SDL_SCANCODE_APOSTROPHE, VK_OEM_7, 0x28, false},
    {SDL_SCANCODE_GRAVE, VK_OEM_3, 0x29, false},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA, 0x33, false},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD, 0x34, false},
    {SDL_SCANCODE_SLASH, VK_OEM_2, 0x35, false},
    {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL, 0x3A, false},
    {SDL_SCANCODE_F1, VK_F1 + 0, 0x3B, false}, {SDL_SCANCODE_F2, VK_F1 + 1, 0x3C, false},
    {SDL_SCANCODE_F3, VK_F1 + 2, 0x3D, false}, {SDL_SCANCODE_F4, VK_F1 + 3, 0x3E, false},
    {SDL_SCANCODE_F5, VK_F1 + 4, 0x3F, false}, {SDL_SCANCODE_F6, VK_F1 + 5, 0x40, false},
    {SDL_SCANCODE_F7, VK_F1 + 6, 0x41, false}, {SDL_SCANCODE_F8, VK_F1 + 7, 0x42, false},
    {SDL_SCANCODE_F9, VK_F1 + 8, 0x43, false}, {SDL_SCANCODE_F10, VK_F1 + 9, 0x44, false},
    {SDL_SCANCODE_F11, VK_F1 + 10, 0x57, false}, {SDL_SCANCODE_F12, VK_F1 + 11, 0x58, false},
    {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT, 0x37, true},
    {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL, 0x46, false},
    {SDL_SCANCODE_PAUSE, VK_PAUSE, 0x45, false},
    {SDL_SCANCODE_INSERT, VK_INSERT, 0x52, true},
    {SDL_SCANCODE_HOME, VK_HOME, 0x47, true},
    {SDL_SCANCODE_PAGEUP, VK_PRIOR, 0x49, true},
    {SDL_SCANCODE_DELETE, VK_DELETE, 0x53, true},
    {SDL_SCANCODE_END, VK_END, 0x4F, true},
    {SDL_SCANCODE_PAGEDOWN, VK_NEXT, 0x51, true},
    {SDL_SCANCODE_RIGHT, VK_RIGHT, 0x4D, true},
    {SDL_SCANCODE_LEFT, VK_LEFT, 0x4B, true},
    {SDL_SCANCODE_DOWN, VK_DOWN, 0x50, true},
    {SDL_SCANCODE_UP, VK_UP, 0x48, true},
    {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK, 0x45, true},
    {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE, 0x35, true},
    {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY, 0x37, false},
    {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT, 0x4A, false},
    {SDL_SCANCODE_KP_PLUS, VK_ADD, 0x4E, false},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN, 0x1C, true},
    {SDL_SCANCODE_KP_1, VK_NUMPAD0 + 1, 0x4F, false}, {SDL_SCANCODE_KP_2, VK_NUMPAD0 + 2, 0x50, false},
    {SDL_SCANCODE_KP_3, VK_NUMPAD0 + 3, 0x51, false}, {SDL_SCANCODE_KP_4, VK_NUMPAD0 + 4, 0x4B, false},
    {SDL_SCANCODE_KP_5, VK_NUMPAD0 + 5, 0x4C, false}, {SDL_SCANCODE_KP_6, VK_NUMPAD0 + 6, 0x4D, false},
    {SDL_SCANCODE_KP_7, VK_NUMPAD0 + 7, 0x47, false}, {SDL_SCANCODE_KP_8, VK_NUMPAD0 + 8, 0x48, false},
    {SDL_SCANCODE_KP_9, VK_NUMPAD0 + 9, 0x49, false}, {SDL_SCANCODE_KP_0, VK_NUMPAD0 + 0, 0x52, false},
    {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL, 0x53, false},
    {SDL_SCANCODE_LCTRL, VK_CONTROL, 0x1D, false},
    {SDL_SCANCODE_RCTRL, VK_CONTROL, 0x1D, true},
    {SDL_SCANCODE_LSHIFT, VK_SHIFT, 0x2A, false},
    {SDL_SCANCODE_RSHIFT, VK_SHIFT, 0x36, false},
    {SDL_SCANCODE_LALT, VK_MENU, 0x38, false},
    {SDL_SCANCODE_RALT, VK_MENU, 0x38, true},
    {SDL_SCANCODE_LGUI, VK_LWIN, 0x5B, true},
    {SDL_SCANCODE_RGUI, VK_RWIN, 0x5C, true},
    {SDL_SCANCODE_APPLICATION, VK_APPS, 0x5D, true},
};

}  // namespace

bool scanCodeOfVirtualKey(unsigned virtualKey, unsigned* scanCode, bool* extended) {
    for (const KeyMapping& mapping : keyTable) {
        if (mapping.virtualKey != virtualKey) continue;
        *scanCode = mapping.scanCode;
        *extended = mapping.extended;
        return true;
    }
    return false;
}

namespace {

bool keyFor(const SDL_Keysym& key, InputEvent* event) {
    for (const KeyMapping& mapping : keyTable) {
        if (mapping.scancode != key.scancode) continue;
        event->virtualKey = mapping.virtualKey;
        event->scanCode = mapping.scanCode;
        event->extended = mapping.extended;
        // Letter keys follow the keyboard layout for their virtual key.
        if (key.sym >= 'a' && key.sym <= 'z' && mapping.virtualKey >= 'A' && mapping.virtualKey <= 'Z')
            event->virtualKey = static_cast<unsigned>(key.sym - 'a' + 'A');
        return true;
    }
    return false;
}

int clampCoordinate(int value, int limit) { return value < 0 ? 0 : (value >= limit ? limit - 1 : value); }

void translate(const SDL_Event& sdl) {
    InputEvent event;
    event.time = msClock();
    switch (sdl.type) {
    // Close requests never get here: filterArrivingEvent takes them.
    case SDL_WINDOWEVENT:
        switch (sdl.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: event.kind = InputKind::FocusGained; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: event.kind = InputKind::FocusLost; break;
        // The player brings the display window back: the minimised windows are asked to restore.
        case SDL_WINDOWEVENT_RESTORED: event.kind = InputKind::Restore; break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            detail::Store& s = detail::store();
            std::lock_guard<std::recursive_mutex> guard(s.lock);
            s.desktopDirty = true;
            return;
        }
        default: return;
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (!keyFor(sdl.key.keysym, &event)) return;
        event.kind = sdl.type == SDL_KEYDOWN ? InputKind::KeyDown : InputKind::KeyUp;
        event.repeat = sdl.key.repeat != 0;
        break;
    case SDL_MOUSEMOTION:
        event.kind = InputKind::MouseMove;
        event.x = clampCoordinate(sdl.motion.x, pointerWidth.load());
        event.y = clampCoordinate(sdl.motion.y, pointerHeight.load());
        confinePoint(&event.x, &event.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (sdl.button.button == SDL_BUTTON_LEFT)
            event.button = 0;
        else if (sdl.button.button == SDL_BUTTON_RIGHT)
            event.button = 1;
        else if (sdl.button.button == SDL_BUTTON_MIDDLE)
            event.button = 2;
        else
            return;
        event.kind = sdl.type == SDL_MOUSEBUTTONDOWN ? InputKind::ButtonDown : InputKind::ButtonUp;
        event.x = clampCoordinate(sdl.button.x, pointerWidth.load());
        event.y = clampCoordinate(sdl.button.y, pointerHeight.load());
        confinePoint(&event.x, &event.y);
        break;
    default: return;
    }
    postInputEvent(event);
}

// The game's pointer state on the display: the cursor shows while its display
// count is 0 or more, and a confinement keeps the system pointer inside the
// window's part that shows the rectangle (positions are clamped as they
// arrive as well, so a display without confinement still keeps them in).
bool cursorShown = true;
bool confinementApplied = false;
Rect confinementShown{};

void applyPointerState() {
    const bool show = cursorDisplayCount() >= 0;
    if (show != cursorShown) {
        cursorShown = show;
        SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
    }
    Rect rect{};
    const bool confined = GetClipCursor(&rect) && rect.right > rect.left && rect.bottom > rect.top;
    const bool same = confined == confinementApplied && (!confined || (rect.left == confinementShown.left &&
                      rect.top == confinementShown.top && rect.right == confinementShown.right &&
                      rect.bottom == confinementShown.bottom));
    if (same) return;
    confinementApplied = confined;
    confinementShown = rect;
    if (!confined || frameSize.cx <= 0 || frameSize.cy <= 0) {
        SDL_SetWindowMouseRect(sdlWindow, nullptr);
        return;
    }
    // The desktop is scaled to the window: the rectangle in window pixels.
    int width = 0, height = 0;
    SDL_GetWindowSize(sdlWindow, &width, &height);
    SDL_Rect inWindow;
    inWindow.x = rect.left * width / frameSize.cx;
    inWindow.y = rect.top * height / frameSize.cy;
    inWindow.w = std::max(1, (rect.right - rect.left) * width / frameSize.cx);
    inWindow.h = std::max(1, (rect.bottom - rect.top) * height / frameSize.cy);
    SDL_SetWindowMouseRect(sdlWindow, &inWindow);
}

void presentIfChanged() {
    std::uint32_t now = msClock();
    if (now - lastPresentMs < PRESENT_INTERVAL_MS) return;
    std::string title;
    {
        detail::Store& s = detail::store();
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        // The display window follows the program's windows: minimised while
        // every shown window is, restored when one comes back.
        bool anyShown = false;
        bool allMinimised = true;
        for (Hwnd id : s.zOrder) {
            detail::Window* w = detail::findWindow(id);
            if (!w || !w->visible || w->destroyed) continue;
            anyShown = true;
            allMinimised = allMinimised && w->minimized;
        }
        bool minimise = anyShown && allMinimised;
        if (minimise != displayMinimised) {
            displayMinimised = minimise;
            displaySetIconified(minimise);
            if (minimise)
                SDL_MinimizeWindow(sdlWindow);
            else
                SDL_RestoreWindow(sdlWindow);
        }
        // While a window holds the exclusive display the presenter fills the screen.
        bool fullScreen = displayExclusiveWindow() != 0;
        if (fullScreen != displayFullScreen.load()) {
            displayFullScreen.store(fullScreen);
            SDL_SetWindowFullscreen(sdlWindow, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
            // Back in a window at the desktop's own size, so pointer positions map one to one again.
            if (!fullScreen) SDL_SetWindowSize(sdlWindow, frameSize.cx, frameSize.cy);
            s.desktopDirty = true;
        }
        if (detail::exclusiveFrameWaiting()) s.desktopDirty = true;
        if (!s.desktopDirty) return;
        // A mode change resized the desktop: the picture follows it.
        if (!followDesktopSize(desktopSize())) return;
        s.desktopDirty = false;
        detail::composeDesktop(frame.data(), frameSize.cx, frameSize.cy);
        if (detail::Window* active = detail::findWindow(s.active)) title = active->title;
    }
    lastPresentMs = now;
    if (title.empty()) title = "Q-71";
    if (title != shownTitle) {
        SDL_SetWindowTitle(sdlWindow, title.c_str());
        shownTitle = title;
    }
    SDL_UpdateTexture(sdlTexture, nullptr, frame.data(), frameSize.cx * 4);
    SDL_RenderClear(sdlRenderer);
    SDL_RenderCopy(sdlRenderer, sdlTexture, nullptr, nullptr);
    SDL_RenderPresent(sdlRenderer);
    framesShown.fetch_add(1);
}

}  // namespace

namespace detail {

bool presenterOwnedHere() { return presenterOpen.load() && presenterOwner.load() == currentThreadId(); }

bool presenterServing() { return presenterOpen.load() && threadHasQueue(presenterOwner.load()); }

void presenterPump() {
    if (!presenterOwnedHere()) return;
    SDL_PumpEvents();
    // A close request goes ahead of the input still waiting, so a flood of
    // input cannot hold it back.
    if (closeRequested.exchange(false)) {
        InputEvent close;
        close.kind = InputKind::Close;
        close.time = msClock();
        if (!postInputEvent(close)) closeRequested.store(true);
    }
    SDL_Event event;
    int served = 0;
    for (; served < EVENTS_PER_PUMP; ++served) {
        if (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1) break;
        if (event.type == SDL_MOUSEMOTION) takeLatestPosition(&event.motion);
        translate(event);
    }
    eventsServed.fetch_add(static_cast<std::uint64_t>(served));
    applyPointerState();
    presentIfChanged();
}

void presenterWake() {
    ThreadId owner = presenterOwner.load();
    if (owner != 0 && presenterOpen.load()) wakeThread(owner);
}

void presenterClaim() {
    ThreadId me = currentThreadId();
    ThreadId none = 0;
    presenterOwner.compare_exchange_strong(none, me);
    if (presenterOwner.load() != me || openAttempted) return;
    openAttempted = true;
    if (openDisplay())
        presenterOpen.store(true);
    else if (!headlessByEnvironment())
        presenterFailed.store(true);
    // Without a window the player would see nothing happen: unless they chose
    // that, say so once.
    if (!presenterOpen.load() && !headlessChosen())
        std::fprintf(stderr, "no display found: running without a window (Q71_VIDEO=headless)\n");
}

}  // namespace detail

bool isHeadless() {
    if (presenterOpen.load()) return false;
    return presenterFailed.load() || headlessByEnvironment();
}

bool startPresenter() {
    detail::presenterClaim();
    return detail::presenterOwnedHere();
}

bool presenterFillsScreen() { return displayFullScreen.load(); }

std::uint32_t presentedFrames() { return framesShown.load(); }

std::uint64_t presentedEvents() { return eventsServed.load(); }

}  // namespace plat
