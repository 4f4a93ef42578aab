// Keyboard and mouse input: the key state tables, the characters keys make
// (TranslateMessage), and the routing of input events to windows: keys to the
// focus window, mouse input to the window under the pointer or the capture,
// presses on frames to menus and scroll bars.
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <vector>

#include "platform/window.h"
#include "platform/exclusive.h"
#include "platform/window_internal.h"

namespace plat {

namespace detail {

namespace {

// Bit 0x80: down; bit 0x01: toggled by each press. Written by the thread that
// retrieves key messages (keyState) or feeds input (asyncKeyState).
std::atomic<std::uint8_t> keyState[256];
// asyncKeyState follows input as routeKey and routeMouse receive it, before any queue sees it,
// while keyState changes only through noteRetrieved, so GetKeyState reports the state as of the
// message being handled and GetAsyncKeyState the latest input.
std::atomic<std::uint8_t> asyncKeyState[256];

// A press flips the toggle bit only when the key was up, so auto-repeated presses do not toggle
// it: from 0x00 a press gives 0x81, a repeat keeps 0x81, a release gives 0x01 and the next press
// gives 0x80.
void noteKey(std::atomic<std::uint8_t>* table, unsigned key, bool down) {
    // Masking keeps any key value inside the 256-entry tables.
    key &= 0xFFu;
    std::uint8_t old = table[key].load();
    std::uint8_t now;
    if (down)
        now = static_cast<std::uint8_t>(0x80u | ((old & 0x80u) ? (old & 1u) : ((old & 1u) ^ 1u)));
    else
        now = static_cast<std::uint8_t>(old & 1u);
    table[key].store(now);
}

bool keyDown(std::atomic<std::uint8_t>* table, unsigned key) { return (table[key & 0xFFu].load() & 0x80u) != 0; }

}  // namespace

// Only key messages and the left and right buttons are tracked here; a double click counts as a
// press, and the middle button never enters keyState.
void noteRetrieved(const Msg& message) {
    switch (message.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: noteKey(keyState, static_cast<unsigned>(message.wParam), true); break;
    case WM_KEYUP:
    case WM_SYSKEYUP: noteKey(keyState, static_cast<unsigned>(message.wParam), false); break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: noteKey(keyState, VK_LBUTTON, true); break;
    case WM_LBUTTONUP: noteKey(keyState, VK_LBUTTON, false); break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: noteKey(keyState, VK_RBUTTON, true); break;
    case WM_RBUTTONUP: noteKey(keyState, VK_RBUTTON, false); break;
    default: break;
    }
}

}  // namespace detail

using namespace detail;

namespace {

// The character a key makes with the given modifiers (US layout), or 0.
unsigned characterOf(unsigned key, bool shift, bool control, bool capsLock) {
    // With Ctrl a letter gives its control code, e.g. 'C' gives 3; otherwise Shift and Caps Lock
    // cancel each other, so Shift with Caps Lock on gives lower case.
    if (key >= 'A' && key <= 'Z') {
        if (control) return key - 'A' + 1;
        bool upper = shift != capsLock;
        return upper ? key : key - 'A' + 'a';
    }
    // With Ctrl, only Enter (line feed), Backspace (0x7F) and Escape make a character; Ctrl with a
    // digit or punctuation makes none.
    if (control) {
        if (key == VK_RETURN) return '\n';
        if (key == VK_BACK) return 0x7F;
        if (key == VK_ESCAPE) return 0x1B;
        return 0;
    }
    // Shifted digits index the string by digit, e.g. '2' gives '@' and '0' gives ')'.
    if (key >= '0' && key <= '9') return shift ? static_cast<unsigned char>(")!@#$%^&*("[key - '0']) : key;
    // Numeric keypad digits ignore Shift.
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD0 + 9) return '0' + (key - VK_NUMPAD0);
    switch (key) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return '\r';
    case VK_BACK: return 0x08;
    case VK_TAB: return '\t';
    case VK_ESCAPE: return 0x1B;
    case VK_MULTIPLY: return '*';
    case VK_ADD: return '+';
    case VK_SUBTRACT: return '-';
    case VK_DECIMAL: return '.';
    case VK_DIVIDE: return '/';
    case VK_OEM_1: return shift ? ':' : ';';
    case VK_OEM_PLUS: return shift ? '+' : '=';
    case VK_OEM_COMMA: return shift ? '<' : ',';
    case VK_OEM_MINUS: return shift ? '_' : '-';
    case VK_OEM_PERIOD: return shift ? '>' : '.';
    case VK_OEM_2: return shift ? '?' : '/';
    case VK_OEM_3: return shift ? '~' : '`';
    case VK_OEM_4: return shift ? '{' : '[';
    case VK_OEM_5: return shift ? '|' : '\\';
    case VK_OEM_6: return shift ? '}' : ']';
    case VK_OEM_7: return shift ? '"' : '\'';
    default: return 0;
    }
}

}  // namespace

// Uses keyState, which already reflects the key being translated because noteRetrieved ran when it
// was retrieved. Returns false for null, for messages other than key presses, for keys that make
// no character and when the post fails; e.g. 'A' with Shift down posts WM_CHAR 'A'.
bool TranslateMessage(const Msg* message) {
    if (!message || (message->message != WM_KEYDOWN && message->message != WM_SYSKEYDOWN)) return false;
    bool shift = keyDown(keyState, VK_SHIFT);
    bool control = keyDown(keyState, VK_CONTROL);
    // Caps Lock is read from its toggle bit, not from whether it is held.
    bool capsLock = (keyState[VK_CAPITAL].load() & 1u) != 0;
    unsigned character = characterOf(static_cast<unsigned>(message->wParam) & 0xFFu, shift, control, capsLock);
    if (character == 0) return false;
    unsigned kind = message->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    // The character is read next, ahead of anything posted after the key.
    return postToOwnQueue(Msg{message->hwnd, kind, character, message->lParam, message->time}, true);
}

// Bit 0x8000 is set while the key is down and bit 0 carries the toggle, so a down key reads as
// negative; e.g. state 0x81 gives 0x8001.
std::int16_t GetKeyState(unsigned virtualKey) {
    std::uint8_t state = keyState[virtualKey & 0xFFu].load();
    return static_cast<std::int16_t>(((state & 0x80u) ? 0x8000u : 0u) | (state & 1u));
}

// Same encoding as GetKeyState, read from the table routeKey and routeMouse keep.
std::int16_t GetAsyncKeyState(unsigned virtualKey) {
    std::uint8_t state = asyncKeyState[virtualKey & 0xFFu].load();
    return static_cast<std::int16_t>(((state & 0x80u) ? 0x8000u : 0u) | (state & 1u));
}

namespace {

// Two presses make a double click when at most this many milliseconds apart and at most
// DOUBLE_CLICK_DISTANCE pixels apart on each axis.
constexpr std::uint32_t DOUBLE_CLICK_MS = 500;
constexpr int DOUBLE_CLICK_DISTANCE = 4;

// Whether a button release belongs to a press the menus or scroll bars took.
bool swallowNextUp = false;

// Built from the async table, which routeMouse updates before posting, so a left button release
// already reports MK_LBUTTON clear.
unsigned mouseKeyFlags() {
    unsigned flags = 0;
    if (keyDown(asyncKeyState, VK_LBUTTON)) flags |= MK_LBUTTON;
    if (keyDown(asyncKeyState, VK_RBUTTON)) flags |= MK_RBUTTON;
    if (keyDown(asyncKeyState, VK_MBUTTON)) flags |= MK_MBUTTON;
    if (keyDown(asyncKeyState, VK_SHIFT)) flags |= MK_SHIFT;
    if (keyDown(asyncKeyState, VK_CONTROL)) flags |= MK_CONTROL;
    return flags;
}

// The deepest visible window at (x, y) on the desktop, or 0; *inClient tells
// whether the point is in its client area.
Hwnd windowAtLocked(int x, int y, bool* inClient) {
    // The caller holds the store's lock. zOrder lists bottom first, so walking it in reverse tests
    // the highest top-level window first.
    Store& s = store();
    for (auto it = s.zOrder.rbegin(); it != s.zOrder.rend(); ++it) {
        Window* top = findWindow(*it);
        if (!top || !top->visible || top->minimized || top->destroyed || !rectContains(top->rect, x, y)) continue;
        Window* current = top;
        // Descend into the children that contain the point; the newest child is on top.
        for (int depth = 0; depth < 64; ++depth) {
            Rect client = clientOnDesktop(*current);
            // A point inside the window but outside its client area lands on the frame, so that
            // window is the answer and not one of its children.
            if (!rectContains(client, x, y)) {
                *inClient = false;
                return current->id;
            }
            Window* hit = nullptr;
            // Every window is scanned for children of current; among those that contain the point,
            // the one with the highest zRank wins.
            for (auto& [id, child] : s.windows) {
                if (child.parent != current->id || !(child.style & WS_CHILD) || !child.visible || child.destroyed)
                    continue;
                // Child rectangles are in the parent's client coordinates, so they are moved to
                // desktop coordinates before testing.
                Rect r{client.left + child.rect.left, client.top + child.rect.top, client.left + child.rect.right,
                       client.top + child.rect.bottom};
                if (rectContains(r, x, y) && (!hit || child.zRank > hit->zRank)) hit = &child;
            }
            if (!hit) {
                *inClient = true;
                return current->id;
            }
            current = hit;
        }
        *inClient = true;
        return current->id;
    }
    // No visible top-level window contains the point; *inClient is left as the caller set it.
    return 0;
}

// Turns a desktop point into the window's client coordinates, e.g. a client area at left 100 and x
// 130 gives 30; 0 when the window is missing.
LPARAM clientPoint(Hwnd window, int x, int y) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    Window* w = findWindow(window);
    if (!w) return 0;
    Rect client = clientOnDesktop(*w);
    return static_cast<LPARAM>(makeLong(static_cast<unsigned>(x - client.left), static_cast<unsigned>(y - client.top)));
}

// The code goes in the low word and the position in the high word; any bar other than SB_VERT
// posts WM_HSCROLL.
bool postScroll(Hwnd window, int bar, unsigned code, int position) {
    return PostMessage(window, bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL,
                makeLong(code, static_cast<unsigned>(position)), 0);
}

// A press on a window's frame: menu bar titles open their drop-down, scroll
// bar parts scroll. Returns true when it took the press.
bool pressNonClient(Hwnd id, int x, int y) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    Window* w = findWindow(id);
    if (!w) return false;
    // The title rectangles are in desktop coordinates, so they are tested against x and y
    // directly.
    std::vector<Rect> titles = menuBarItems(*w);
    for (std::size_t i = 0; i < titles.size(); ++i) {
        if (rectContains(titles[i], x, y)) {
            s.dropWindow = id;
            s.dropIndex = static_cast<int>(i);
            s.desktopDirty = true;
            return true;
        }
    }
    // Scroll bar areas are in the window's own coordinates, so the desktop point loses the
    // top-level window's place and the window's origin in it: rect.left 50, originX 10 and x 100
    // give localX 40.
    int originX = 0;
    int originY = 0;
    Window* top = topLevelOf(*w, &originX, &originY);
    int localX = x - top->rect.left - originX;
    int localY = y - top->rect.top - originY;
    Layout layout = layoutOf(*w);
    for (int bar : {SB_VERT, SB_HORZ}) {
        const Rect& area = bar == SB_VERT ? layout.vscroll : layout.hscroll;
        if (rectEmpty(area) || !rectContains(area, localX, localY)) continue;
        Rect lineUp, lineDown, thumb;
        scrollBarParts(area, bar == SB_VERT, w->scroll[bar], &lineUp, &lineDown, &thumb);
        // Which side of the thumb the point falls on decides between page up and page down in the
        // trough.
        bool before = bar == SB_VERT ? localY < thumb.top : localX < thumb.left;
        if (rectContains(lineUp, localX, localY))
            postScroll(id, bar, SB_LINEUP, 0);
        else if (rectContains(lineDown, localX, localY))
            postScroll(id, bar, SB_LINEDOWN, 0);
        else if (!rectEmpty(thumb) && rectContains(thumb, localX, localY)) {
            // Starting a drag here hands the following moves and the release to the drag branch of
            // routeMouse.
            s.dragWindow = id;
            s.dragBar = bar;
        } else if (!rectEmpty(thumb))
            postScroll(id, bar, before ? SB_PAGEUP : SB_PAGEDOWN, 0);
        // Any press inside a bar is taken, even in a trough with an empty thumb, where nothing is
        // posted.
        return true;
    }
    // Presses on the caption or border are not taken, so their release is not swallowed.
    return false;
}

// A press while a drop-down is open: an item sends its command, another title
// switches the drop-down, anything else closes it. false when the command
// could not be posted.
bool pressWithDropDown(int x, int y) {
    Store& s = store();
    Hwnd target = 0;
    unsigned command = 0;
    {
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        Window* w = findWindow(s.dropWindow);
        // When the menu's window has gone, the drop-down is forgotten and the press is consumed.
        if (!w) {
            s.dropWindow = 0;
            s.dropIndex = -1;
            return true;
        }
        std::vector<Rect> titles = menuBarItems(*w);
        for (std::size_t i = 0; i < titles.size(); ++i) {
            if (rectContains(titles[i], x, y)) {
                // Pressing the open title again closes the drop-down; another title switches to
                // it.
                s.dropIndex = static_cast<int>(i) == s.dropIndex ? -1 : static_cast<int>(i);
                if (s.dropIndex < 0) s.dropWindow = 0;
                s.desktopDirty = true;
                return true;
            }
        }
        std::vector<Rect> items;
        Rect box = dropDownRect(*w, s.dropIndex, &items);
        if (rectContains(box, x, y)) {
            Menu* bar = findMenuLocked(w->menu);
            Menu* popup = nullptr;
            // The bar item is checked against the menu's size before its popup is looked up.
            if (bar && s.dropIndex >= 0 && static_cast<std::size_t>(s.dropIndex) < bar->items.size())
                popup = findMenuLocked(bar->items[static_cast<std::size_t>(s.dropIndex)].popup);
            // Only as many items as both the rectangles and the popup have are tested; a disabled,
            // grayed, separator or submenu item leaves target at 0.
            for (std::size_t i = 0; popup && i < items.size() && i < popup->items.size(); ++i) {
                const MenuItem& item = popup->items[i];
                if (rectContains(items[i], x, y) && !(item.flags & (MF_SEPARATOR | MF_POPUP | MF_GRAYED | MF_DISABLED))) {
                    target = w->id;
                    command = item.id;
                }
            }
            if (target == 0) return true;  // a separator or a disabled item keeps the drop-down open
        }
        // A press outside the drop-down, or on a command item, closes it.
        s.dropWindow = 0;
        s.dropIndex = -1;
        s.desktopDirty = true;
    }
    // The command is posted after the lock is released; with no command, true is returned.
    return target == 0 || PostMessage(target, WM_COMMAND, makeLong(command, 0), 0);
}

bool routeKey(const InputEvent& event, bool down) {
    unsigned key = event.virtualKey & 0xFFu;
    // Escape with an open drop-down only closes it: the press is not recorded in the async table
    // nor delivered.
    if (down && key == VK_ESCAPE) {
        Store& s = store();
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        if (s.dropWindow != 0) {
            s.dropWindow = 0;
            s.dropIndex = -1;
            s.desktopDirty = true;
            return true;
        }
    }
    // The key is recorded before Alt is read, so pressing Alt itself already sees Alt down.
    noteKey(asyncKeyState, key, down);
    bool alt = keyDown(asyncKeyState, VK_MENU);
    bool control = keyDown(asyncKeyState, VK_CONTROL);
    // Keys with Alt (but not Ctrl+Alt), Alt itself and F10 are system keys.
    bool system = key == VK_MENU || key == VK_F1 + 9 || (alt && !control);
    unsigned message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    // Repeat count 1 in the low word and the scan code in bits 16 to 23.
    std::uint32_t lParam = 1u | ((event.scanCode & 0xFFu) << 16);
    if (event.extended) lParam |= KF_EXTENDED_BIT;
    if (alt) lParam |= KF_ALTDOWN_BIT;
    // A release always carries the previous-state and transition bits.
    if (!down) lParam |= KF_REPEAT_BIT | KF_UP_BIT;
    if (down && event.repeat) lParam |= KF_REPEAT_BIT;
    Hwnd target = 0;
    {
        Store& s = store();
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        // While a message box shows, keys go to it alone.
        Hwnd owner = s.modal.empty() ? s.active : s.modal.back();
        target = owner;
        if (s.focus != 0 && (owner == 0 || isSelfOrDescendant(s.focus, owner))) target = s.focus;
    }
    // With no window to receive it, the key is dropped and true is returned.
    if (target == 0) return true;
    ThreadId owner = GetWindowThreadId(target);
    // Posted at the back of the receiving window's thread queue, not the caller's.
    return postToThread(owner, Msg{target, message, key, static_cast<LPARAM>(lParam), event.time}, false);
}

bool routeMouse(const InputEvent& event) {
    Store& s = store();
    if (event.kind == InputKind::ButtonDown || event.kind == InputKind::ButtonUp) {
        static constexpr unsigned buttonKeys[3] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
        // Button numbers outside 0 to 2 are clamped, so they count as left or middle.
        noteKey(asyncKeyState, buttonKeys[std::clamp(event.button, 0, 2)], event.kind == InputKind::ButtonDown);
    }
    Hwnd dragWindow = 0;
    int dragBar = SB_VERT;
    bool dropOpen = false;
    {
        // The drag and drop-down state is copied under the lock, which is released before anything
        // is posted.
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        dragWindow = s.dragWindow;
        dragBar = s.dragBar;
        dropOpen = s.dropWindow != 0;
    }
    // Dragging a scroll bar thumb.
    if (dragWindow != 0 && (event.kind == InputKind::MouseMove || event.kind == InputKind::ButtonUp)) {
        int position = 0;
        {
            std::lock_guard<std::recursive_mutex> guard(s.lock);
            Window* w = findWindow(dragWindow);
            if (!w) {
                s.dragWindow = 0;
                return true;
            }
            int originX = 0;
            int originY = 0;
            Window* top = topLevelOf(*w, &originX, &originY);
            Layout layout = layoutOf(*w);
            const Rect& area = dragBar == SB_VERT ? layout.vscroll : layout.hscroll;
            // Only the axis along the bar matters, converted to the window's own coordinates as in
            // pressNonClient.
            int coordinate = dragBar == SB_VERT ? event.y - top->rect.top - originY : event.x - top->rect.left - originX;
            position = scrollPositionAt(area, dragBar == SB_VERT, w->scroll[dragBar], coordinate);
            if (event.kind == InputKind::ButtonUp) s.dragWindow = 0;
        }
        if (event.kind == InputKind::MouseMove) return postScroll(dragWindow, dragBar, SB_THUMBTRACK, position);
        // The release that ends a drag clears the swallow flag set when pressNonClient took the
        // press.
        swallowNextUp = false;
        bool posted = postScroll(dragWindow, dragBar, SB_THUMBPOSITION, position);
        // Both messages are posted even if the first fails; the result is true only when both
        // succeed.
        return postScroll(dragWindow, dragBar, SB_ENDSCROLL, 0) && posted;
    }
    // While a drop-down is open, moves and releases are ignored and only presses act on the menu.
    if (dropOpen) {
        if (event.kind != InputKind::ButtonDown) return true;
        // The release of a press taken by the menu must not reach a window.
        swallowNextUp = true;
        return pressWithDropDown(event.x, event.y);
    }
    if (event.kind == InputKind::ButtonUp && swallowNextUp) {
        swallowNextUp = false;
        return true;
    }
    Hwnd target = 0;
    bool inClient = true;
    Hwnd topLevel = 0;
    std::uint32_t classStyle = 0;
    bool activates = true;
    {
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        // The capture window gets all mouse input while it exists; inClient stays true, so it
        // receives client messages even outside its client area.
        if (s.capture != 0 && findWindow(s.capture)) {
            target = s.capture;
        } else {
            target = windowAtLocked(event.x, event.y, &inClient);
        }
        // While a message box shows, the pointer reaches it alone.
        if (!s.modal.empty() && target != 0 && !isSelfOrDescendant(target, s.modal.back())) return true;
        if (Window* w = findWindow(target)) {
            int x = 0;
            int y = 0;
            Window* top = topLevelOf(*w, &x, &y);
            topLevel = top->id;
            // Only a top-level window without WS_EX_NOACTIVATE is activated by a press on it or
            // its children.
            activates = !(top->exStyle & WS_EX_NOACTIVATE);
            classStyle = w->classStyle;
            // A disabled window takes no mouse input.
            if (w->style & WS_DISABLED) return true;
        }
    }
    if (target == 0) return true;
    // Activation happens before the press is handled, so the window is active when its button
    // message arrives.
    if (event.kind == InputKind::ButtonDown && activates && topLevel != GetActiveWindow()) activate(topLevel, WA_CLICKACTIVE);
    if (!inClient) {
        // A frame press taken by a menu or scroll bar swallows its release; frame moves and
        // releases, and untaken presses, post nothing.
        if (event.kind == InputKind::ButtonDown && pressNonClient(target, event.x, event.y)) swallowNextUp = true;
        return true;
    }
    unsigned message = WM_MOUSEMOVE;
    int button = std::clamp(event.button, 0, 2);
    if (event.kind == InputKind::ButtonDown) {
        static constexpr unsigned downs[3] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
        static constexpr unsigned doubles[3] = {WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK};
        message = downs[button];
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        // Needs a class with CS_DBLCLKS, the same window and button, and timing within the limits:
        // presses at 1000 ms at (10, 10) and 1300 ms at (12, 9) make a double click. The
        // subtraction is unsigned, so a clock wrap still gives the elapsed time.
        bool isDouble = (classStyle & CS_DBLCLKS) && s.lastClickWindow == target && s.lastClickButton == button &&
                        event.time - s.lastClickTime <= DOUBLE_CLICK_MS &&
                        std::abs(event.x - s.lastClickX) <= DOUBLE_CLICK_DISTANCE &&
                        std::abs(event.y - s.lastClickY) <= DOUBLE_CLICK_DISTANCE;
        if (isDouble) {
            message = doubles[button];
            // Clearing the last click makes a third quick press a single press again.
            s.lastClickWindow = 0;  // a third press starts over
        } else {
            s.lastClickWindow = target;
            s.lastClickButton = button;
            s.lastClickTime = event.time;
            s.lastClickX = event.x;
            s.lastClickY = event.y;
        }
    } else if (event.kind == InputKind::ButtonUp) {
        static constexpr unsigned ups[3] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
        message = ups[button];
    }
    // Moves post WM_MOUSEMOVE; key flags come from the async table and the point is in the
    // target's client coordinates.
    return PostMessage(target, message, mouseKeyFlags(), clientPoint(target, event.x, event.y));
}

}  // namespace

bool postInputEvent(const InputEvent& event) {
    switch (event.kind) {
    case InputKind::KeyDown: return routeKey(event, true);
    case InputKind::KeyUp: return routeKey(event, false);
    case InputKind::MouseMove:
    case InputKind::ButtonDown:
    case InputKind::ButtonUp: {
        {
            Store& s = store();
            std::lock_guard<std::recursive_mutex> guard(s.lock);
            // The cursor position is stored for every mouse event, including ones later swallowed
            // or discarded.
            s.cursorX = event.x;
            s.cursorY = event.y;
        }
        return routeMouse(event);
    }
    case InputKind::Close: {
        // Close goes to the active window, or to the innermost message box while one shows.
        Hwnd target = GetActiveWindow();
        {
            Store& s = store();
            std::lock_guard<std::recursive_mutex> guard(s.lock);
            if (!s.modal.empty()) target = s.modal.back();  // a message box takes it as Escape
        }
        // With nothing active, the topmost visible top-level window is closed, then
        // closeFallbackWindow when it exists.
        if (target == 0) target = nextActivatable(0);
        if (target == 0 && IsWindow(closeFallbackWindow())) target = closeFallbackWindow();
        // When no window is left to close, nothing is posted and true is returned.
        return target == 0 || PostMessage(target, WM_CLOSE, 0, 0);
    }
    case InputKind::Restore: {
        // Minimised windows are collected under the lock and messaged after it is released, since
        // the lock must not be held while a procedure runs.
        std::vector<Hwnd> minimised;
        {
            Store& s = store();
            std::lock_guard<std::recursive_mutex> guard(s.lock);
            for (Hwnd id : s.zOrder)
                if (Window* w = findWindow(id); w && w->visible && w->minimized) minimised.push_back(id);
        }
        for (Hwnd window : minimised)
            if (SendMessage(window, WM_QUERYOPEN, 0, 0) != 0) ShowWindow(window, SW_RESTORE);
        return true;
    }
    case InputKind::FocusGained:
    case InputKind::FocusLost: {
        std::vector<Hwnd> topLevels;
        {
            Store& s = store();
            std::lock_guard<std::recursive_mutex> guard(s.lock);
            // The z-order is copied so posting happens without the lock.
            topLevels = s.zOrder;
        }
        bool posted = true;
        for (Hwnd window : topLevels)
            posted = PostMessage(window, WM_ACTIVATEAPP, event.kind == InputKind::FocusGained ? 1 : 0, 0) && posted;
        return posted;
    }
    }
    // Event kinds not handled above are accepted and ignored.
    return true;
}

namespace detail {

// Clears both key tables and the pending release swallow.
void resetInput() {
    swallowNextUp = false;
    for (auto& key : keyState) key.store(0);
    for (auto& key : asyncKeyState) key.store(0);
}

}  // namespace detail

// Reports the position of the last mouse event in desktop coordinates; false only for a null
// point.
bool GetCursorPos(Point* point) {
    if (!point) return false;
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    point->x = s.cursorX;
    point->y = s.cursorY;
    return true;
}

}  // namespace plat
