// The window system's store and the windows themselves: geometry, creation
// and destruction, showing, moving, text, activation, focus, capture and the
// areas waiting to be painted. The other parts live beside it: window_queue
// (queues and messages), window_input (keys and mouse), window_class,
// window_menu, window_scroll, window_paint (drawing and the desktop) and
// present (the display window).
#include "platform/window.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/window_internal.h"

namespace plat {

namespace detail {

// Never destroyed: windows may still be touched by exit functions.
Store& store() {
    // The lambda runs only on the first call, and C++ runs a static local's initialiser once even
    // when threads race to it. The built-in window classes are therefore registered before any
    // caller can look up a class.
    static Store* s = [] {
        auto* created = new Store;
        addBuiltInClasses(*created);
        return created;
    }();
    return *s;
}

// Handle 0 is never looked up, so it always reads as no window. No lock is taken here: callers in
// this file hold s.lock around the call and around every use of the returned pointer.
Window* findWindow(Hwnd window) {
    if (window == 0) return nullptr;
    Store& s = store();
    auto it = s.windows.find(window);
    return it == s.windows.end() ? nullptr : &it->second;
}

// Half-open on the right and bottom: {0,0,10,10} contains (9,9) but not (10,0) or (0,10).
bool rectContains(const Rect& rect, int x, int y) {
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

// A disjoint pair is clamped to zero width or height instead of going negative. For example,
// {0,0,10,10} and {20,0,30,10} give {20,0,10,10}; right is raised to 20, and rectEmpty then
// reports the result empty.
Rect intersect(const Rect& a, const Rect& b) {
    Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

// Either extent at or below zero makes the rectangle empty, which covers the clamped results of
// intersect.
bool rectEmpty(const Rect& rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }

// All results are in the window's own coordinates, with its top-left corner at (0,0). The frame
// widths exclude each other (4 thick, else 3 dialog, else 1 border), and a client edge adds 2 on
// top of whichever applies.
Layout layoutOf(const Window& window) {
    Layout layout;
    int width = window.rect.right - window.rect.left;
    int height = window.rect.bottom - window.rect.top;
    if (window.style & WS_THICKFRAME)
        layout.frame = 4;
    else if (window.style & WS_DLGFRAME)
        layout.frame = 3;
    else if (window.style & WS_BORDER)
        layout.frame = 1;
    if (window.exStyle & WS_EX_CLIENTEDGE) layout.frame += 2;
    // Every bit of WS_CAPTION must be set; a style with only some of them gets no caption row.
    if ((window.style & WS_CAPTION) == WS_CAPTION) layout.caption = CAPTION_HEIGHT;
    // Only non-child windows that hold a menu get a menu bar, so a child's menu field never shifts
    // its client area down.
    if (window.menu != 0 && !(window.style & WS_CHILD)) layout.menuBar = MENU_BAR_HEIGHT;
    // Example: a 200x100 thick-framed window with a caption and no menu gives the client {4,
    // 4+CAPTION_HEIGHT, 196, 96}.
    Rect client{layout.frame, layout.frame + layout.caption + layout.menuBar, width - layout.frame, height - layout.frame};
    // The vertical bar takes the right strip of the client area. Continuing the example with bar
    // size S, it becomes {196-S, top, 196, 96} and the client's right edge becomes 196-S.
    if (window.style & WS_VSCROLL) {
        layout.vscroll = Rect{client.right - SCROLL_BAR_SIZE, client.top, client.right, client.bottom};
        client.right -= SCROLL_BAR_SIZE;
    }
    // The horizontal bar takes the bottom strip, from the client's left edge to its already
    // narrowed right edge.
    if (window.style & WS_HSCROLL) {
        layout.hscroll = Rect{client.left, client.bottom - SCROLL_BAR_SIZE, client.right, client.bottom};
        client.bottom -= SCROLL_BAR_SIZE;
        // With both bars, the vertical one stops above the horizontal one, so the bottom-right
        // corner square belongs to neither bar.
        if (window.style & WS_VSCROLL) layout.vscroll.bottom -= SCROLL_BAR_SIZE;
    }
    // A window too small for its frame, caption and bars gets an empty client area rather than a
    // negative one. Callers take right-left and bottom-top as width and height.
    if (client.right < client.left) client.right = client.left;
    if (client.bottom < client.top) client.bottom = client.top;
    layout.client = client;
    return layout;
}

// Walks up through WS_CHILD parents and adds up where the window sits inside its top-level window.
// Each step adds the child's rect origin (in the parent's client coordinates) to the parent's
// client origin. Example: a child at (10,5) whose top-level parent has its client area at (4,24)
// gives (14,29).
Window* topLevelOf(Window& window, int* originX, int* originY) {
    Window* current = &window;
    int x = 0;
    int y = 0;
    // Parents always exist while their children do; the depth bound only guards a broken store.
    for (int depth = 0; depth < 64 && current->parent != 0 && (current->style & WS_CHILD); ++depth) {
        Window* parent = findWindow(current->parent);
        // A missing parent ends the walk early. The window reached so far is returned, and the
        // offset counts only the steps taken.
        if (!parent) break;
        Layout parentLayout = layoutOf(*parent);
        x += current->rect.left + parentLayout.client.left;
        y += current->rect.top + parentLayout.client.top;
        current = parent;
    }
    *originX = x;
    *originY = y;
    return current;
}

// The top-level rect is in desktop coordinates. Adding the walked offset and the window's own
// client origin places the client area on the desktop, and its size comes from the layout.
Rect clientOnDesktop(Window& window) {
    int x = 0;
    int y = 0;
    Window* top = topLevelOf(window, &x, &y);
    Layout layout = layoutOf(window);
    int left = top->rect.left + x + layout.client.left;
    int topEdge = top->rect.top + y + layout.client.top;
    return Rect{left, topEdge, left + (layout.client.right - layout.client.left),
                topEdge + (layout.client.bottom - layout.client.top)};
}

// Only WS_CHILD links are followed, so a top-level window owned by another is never counted as its
// descendant. The lock is recursive, which lets ShowWindowAsync call this while already holding
// it.
bool isSelfOrDescendant(Hwnd window, Hwnd ancestor) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    for (int depth = 0; depth < 64 && window != 0; ++depth) {
        if (window == ancestor) return true;
        Window* w = findWindow(window);
        if (!w || !(w->style & WS_CHILD)) return false;
        window = w->parent;
    }
    return false;
}

// True only when the window and every WS_CHILD ancestor are shown and not minimized. The first
// non-child window ends the chain; a missing parent or a chain deeper than 64 counts as not
// visible.
bool visibleChain(Window& window) {
    Window* current = &window;
    for (int depth = 0; depth < 64; ++depth) {
        if (!current->visible || current->minimized) return false;
        if (!(current->style & WS_CHILD) || current->parent == 0) return true;
        current = findWindow(current->parent);
        if (!current) return false;
    }
    return false;
}

// The caller holds s.lock. Every place the store keeps this id is cleared, so no later activation,
// focus, capture, drag, drop, modal or timer lookup can reach the erased window. The drop index is
// reset together with the drop window.
void forgetWindowLocked(Store& s, Hwnd id) {
    s.windows.erase(id);
    s.zOrder.erase(std::remove(s.zOrder.begin(), s.zOrder.end(), id), s.zOrder.end());
    if (s.active == id) s.active = 0;
    if (s.focus == id) s.focus = 0;
    if (s.capture == id) s.capture = 0;
    if (s.dropWindow == id) s.dropWindow = 0, s.dropIndex = -1;
    if (s.dragWindow == id) s.dragWindow = 0;
    s.modal.erase(std::remove(s.modal.begin(), s.modal.end(), id), s.modal.end());
    s.timers.erase(std::remove_if(s.timers.begin(), s.timers.end(), [&](const Timer& t) { return t.window == id; }),
                   s.timers.end());
    dropContextsOf(id);
    s.desktopDirty = true;
}

namespace {

// An id of 0 or of a window already gone does nothing, because findWindow returns null for both;
// activate relies on this for its old and new windows.
void repaintFrame(Hwnd id) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    if (Window* w = findWindow(id)) paintNonClient(*w);
}

}  // namespace

// Window 0 deactivates every window. Otherwise the window must be a live top-level one, and it is
// raised to the back of zOrder (the top) even when it is already active.
void activate(Hwnd window, unsigned how) {
    Store& s = store();
    Hwnd old = 0;
    {
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        if (window != 0) {
            Window* w = findWindow(window);
            if (!w || (w->style & WS_CHILD) || w->destroyed) return;
            s.zOrder.erase(std::remove(s.zOrder.begin(), s.zOrder.end(), window), s.zOrder.end());
            s.zOrder.push_back(window);
            normaliseZOrderLocked(s);
        }
        old = s.active;
        // Already active: the raise above still happened, but there is no repaint and no
        // WM_ACTIVATE.
        if (old == window) return;
        s.active = window;
    }
    // Frames are repainted and messages are sent after the lock is released. The old window hears
    // WA_INACTIVE with the new one in lParam first, then the new window hears how with the old
    // one.
    repaintFrame(old);
    repaintFrame(window);
    if (old != 0) SendMessage(old, WM_ACTIVATE, makeLong(WA_INACTIVE, 0), static_cast<LPARAM>(window));
    if (window != 0) SendMessage(window, WM_ACTIVATE, makeLong(how, 0), static_cast<LPARAM>(old));
}

// The topmost visible top-level window other than except, or 0.
Hwnd nextActivatable(Hwnd except) {
    // zOrder is walked from its back, which activate fills as the top. Destroyed windows stay in
    // the store until forgetWindowLocked, so they are skipped here along with hidden and minimized
    // ones.
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    for (auto it = s.zOrder.rbegin(); it != s.zOrder.rend(); ++it) {
        Window* w = findWindow(*it);
        if (*it != except && w && w->visible && !w->minimized && !w->destroyed) return *it;
    }
    return 0;
}

}  // namespace detail

using namespace detail;

namespace {

// The client rect starts at (0,0), so right and bottom are the width and height. A 192x72 client
// sends makeLong(192, 72).
void sendSize(Hwnd window, unsigned kind) {
    Rect client;
    if (!GetClientRect(window, &client)) return;
    SendMessage(window, WM_SIZE, kind, static_cast<LPARAM>(makeLong(static_cast<unsigned>(client.right),
                                                                     static_cast<unsigned>(client.bottom))));
}

// Marks the whole client area, and its child windows', to be painted.
void invalidateWhole(Window& window, int depth = 0) {
    // The invalid area becomes the whole client area, replacing any smaller one. Past depth 64 the
    // window itself is still marked, but its children are not. Each level scans the whole store
    // for children.
    Layout layout = layoutOf(window);
    window.invalid = true;
    window.eraseNeeded = true;
    window.invalidArea = Rect{0, 0, layout.client.right - layout.client.left, layout.client.bottom - layout.client.top};
    if (depth > 64) return;
    for (auto& [id, child] : store().windows)
        if (child.parent == window.id && (child.style & WS_CHILD) && !child.destroyed) invalidateWhole(child, depth + 1);
}

// Child windows draw into their top-level window's surface, so where a shown
// child stops showing (hidden, moved away, destroyed) its old pixels stay
// until the parent paints there again. The parent and the child's area in the
// parent's client coordinates; 0 when nothing needs repainting.
Hwnd parentAreaUnderLocked(const Window& child, Rect* area) {
    // Top-level windows, and children already hidden or minimized, left no pixels in a parent's
    // surface, so they give 0. Callers call this before they change the state.
    if (!(child.style & WS_CHILD) || !child.visible || child.minimized || child.parent == 0) return 0;
    Window* parent = findWindow(child.parent);
    if (!parent || parent->destroyed) return 0;
    *area = child.rect;
    return parent->id;
}

// Cycles through 0 to 7. Each default-placed top-level window starts 24 pixels further right and
// down from (32,32), and the ninth starts at (32,32) again. resetWindowSystem sets it back to 0.
int defaultCascade = 0;

}  // namespace

// ---- windows -------------------------------------------------------------------------------------

Hwnd CreateWindow(const char* className, const char* title, std::uint32_t style, int x, int y, int width, int height,
                  Hwnd parent, Hmenu menu, void* createParam) {
    return CreateWindowEx(0, className, title, style, x, y, width, height, parent, menu, createParam);
}

Hwnd CreateWindowEx(std::uint32_t exStyle, const char* className, const char* title, std::uint32_t style, int x, int y,
                    int width, int height, Hwnd parent, Hmenu menu, void* createParam) {
    ensureOwnQueue();
    presenterClaim();
    Store& s = store();
    Hwnd id = 0;
    bool topLevel = false;
    {
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        // An unknown class name returns 0 before anything is created.
        ClassEntry* entry = findClassLocked(className);
        if (!entry) return 0;
        Window* parentWindow = nullptr;
        if (parent != 0) {
            parentWindow = findWindow(parent);
            if (!parentWindow || parentWindow->destroyed) return 0;
        }
        // A child needs a live parent. A top-level window may name a parent, which then acts only
        // as its owner.
        if ((style & WS_CHILD) && !parentWindow) return 0;
        topLevel = !(style & WS_CHILD);
        // CW_USEDEFAULT in x sets y as well, whatever y held. In y alone it only gives y = 0.
        // Top-level windows cascade; children start at (0,0).
        if (x == CW_USEDEFAULT) {
            if (topLevel) {
                x = 32 + 24 * defaultCascade;
                y = 32 + 24 * defaultCascade;
                defaultCascade = (defaultCascade + 1) % 8;
            } else {
                x = 0;
                y = 0;
            }
        } else if (y == CW_USEDEFAULT) {
            y = 0;
        }
        // Likewise, a default width also sets the height: 560x360 for a top-level window, 0x0 for
        // a child.
        if (width == CW_USEDEFAULT) {
            width = topLevel ? 560 : 0;
            height = topLevel ? 360 : 0;
        } else if (height == CW_USEDEFAULT) {
            height = 0;
        }
        Window window;
        id = s.nextWindow++;
        window.id = id;
        window.classIndex = static_cast<std::size_t>(entry - s.classes.data());
        window.proc = entry->proc;
        window.style = style;
        // The topmost bit is not kept in exStyle but in the topmost flag, and only for top-level
        // windows. GetWindowExStyle merges it back in.
        window.exStyle = exStyle & ~WS_EX_TOPMOST;
        window.topmost = topLevel && (exStyle & WS_EX_TOPMOST);
        if (!topLevel) {
            // For a child, the menu argument carries the control id. Its rank comes from a rising
            // counter, so later children sit above earlier siblings.
            window.controlId = static_cast<int>(menu);
            window.zRank = s.nextChildRank++;
        }
        window.classStyle = entry->style;
        window.background = entry->background;
        window.title = title ? title : "";
        // Negative sizes are clamped to zero.
        window.rect = Rect{x, y, x + std::max(width, 0), y + std::max(height, 0)};
        window.parent = parent;
        // The explicit menu wins over the class menu. Either one is kept only for a top-level
        // window and only when the handle names a menu in the store.
        Hmenu chosen = menu != 0 ? menu : entry->menu;
        if (topLevel && chosen != 0 && s.menus.count(chosen)) window.menu = chosen;
        // The creating thread owns the window; DestroyWindow refuses calls from any other thread.
        window.owner = currentThreadId();
        window.visible = (style & WS_VISIBLE) != 0;
        window.minimized = (style & WS_MINIMIZE) != 0;
        auto [it, inserted] = s.windows.emplace(id, std::move(window));
        (void)inserted;
        Window& stored = it->second;
        // Only top-level windows get their own surface and a place in zOrder. Children draw into
        // their top-level window's surface and are ordered by zRank.
        if (topLevel) {
            resizeSurface(stored);
            s.zOrder.push_back(id);
            normaliseZOrderLocked(s);
        }
        paintNonClient(stored);
        // A window created visible starts wholly invalid, so its first paint covers all of it.
        if (stored.visible) invalidateWhole(stored);
        s.desktopDirty = true;
    }
    // WM_CREATE is sent after the lock is released. A result of -1 destroys the window again, and
    // 0 is returned.
    if (SendMessage(id, WM_CREATE, 0, reinterpret_cast<LPARAM>(createParam)) == -1) {
        DestroyWindow(id);
        return 0;
    }
    // The WM_CREATE handler may have destroyed the window itself; the caller then gets 0 as well.
    if (!IsWindow(id)) return 0;
    sendSize(id, SIZE_RESTORED);
    // Only a visible, unminimized top-level window is activated on creation.
    if (topLevel && (style & WS_VISIBLE) && !(style & WS_MINIMIZE)) activate(id, WA_ACTIVE);
    return id;
}

// Teardown runs in order: mark the window destroyed and hidden, pass activation on, send
// WM_DESTROY, destroy the children, send WM_NCDESTROY, then erase the window. Lookups that skip
// destroyed windows ignore it while its procedures run, and a second call during its teardown
// returns false.
bool DestroyWindow(Hwnd window) {
    Store& s = store();
    bool wasActive = false;
    std::vector<Hwnd> children;
    Hwnd exposedParent = 0;
    Rect exposed;
    {
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        Window* w = findWindow(window);
        if (!w || w->destroyed || w->owner != currentThreadId()) return false;
        // Taken before the window is hidden, because parentAreaUnderLocked only reports windows
        // that are still shown.
        exposedParent = parentAreaUnderLocked(*w, &exposed);
        w->destroyed = true;
        w->visible = false;
        wasActive = s.active == window;
        // The child list is fixed here. Each child's WM_DESTROY follows its parent's WM_DESTROY
        // and precedes the parent's WM_NCDESTROY.
        for (auto& [id, child] : s.windows)
            if (child.parent == window && (child.style & WS_CHILD)) children.push_back(id);
        s.desktopDirty = true;
    }
    if (wasActive) {
        Hwnd next = nextActivatable(window);
        if (next)
            activate(next, WA_ACTIVE);
        else
            activate(0, WA_INACTIVE);
    }
    callProc(window, WM_DESTROY, 0, 0);
    for (Hwnd child : children) DestroyWindow(child);
    callProc(window, WM_NCDESTROY, 0, 0);
    {
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        // Owned (non-child) windows whose owner goes away become unowned.
        for (auto& [id, other] : s.windows)
            if (other.parent == window) other.parent = 0;
        forgetWindowLocked(s, window);
    }
    // The parent repaints the uncovered area only once the child is gone from the store.
    if (exposedParent != 0) InvalidateRect(exposedParent, &exposed, true);
    return true;
}

// A window mid-teardown still counts, because destroyed is not checked here.
bool IsWindow(Hwnd window) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    return findWindow(window) != nullptr;
}

// Unknown windows give 0, which ShowWindowAsync treats as failure.
ThreadId GetWindowThreadId(Hwnd window) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    Window* w = findWindow(window);
    return w ? w->owner : 0;
}

WndProc GetWindowProc(Hwnd window) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    Window* w = findWindow(window);
    return w ? w->proc : nullptr;
}

// A null procedure is refused: the old one stays and null is returned.
WndProc SetWindowProc(Hwnd window, WndProc proc) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    Window* w = findWindow(window);
    if (!w || !proc) return nullptr;
    WndProc old = w->proc;
    w->proc = proc;
    return old;
}

LRESULT CallWindowProc(WndProc proc, Hwnd window, unsigned message, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(window, message, wParam, lParam) : 0;
}

LRESULT DefWindowProc(Hwnd window, unsigned message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // A window with no WM_CLOSE handler of its own is destroyed when asked to close.
    case WM_CLOSE: DestroyWindow(window); return 0;
    case WM_PAINT: {
        PaintStruct paint;
        // Nothing is drawn; the BeginPaint and EndPaint pair just answers the paint request.
        if (BeginPaint(window, &paint)) EndPaint(window, &paint);
        return 0;
    }
    case WM_ERASEBKGND: {
        std::int64_t background = NO_BACKGROUND;
        {
            Store& s = store();
            std::lock_guard<std::recursive_mutex> guard(s.lock);
            if (Window* w = findWindow(window)) background = w->background;
        }
        Rect client;
        if (background == NO_BACKGROUND || !GetClientRect(window, &client)) return 0;
        // A background value below NO_BACKGROUND is taken as system colour index -2 - value. Any
        // value above it is the colour itself.
        ColorRef colour = background < NO_BACKGROUND ? GetSysColor(static_cast<int>(-2 - background))
                                                     : static_cast<ColorRef>(background);
        FillRect(static_cast<Hdc>(wParam), client, colour);
        // 1 reports the background as erased; 0 means there is no background or no client rect.
        return 1;
    }
    case WM_SETTEXT: {
        Store& s = store();
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        Window* w = findWindow(window);
        if (!w) return 0;
        const char* text = reinterpret_cast<const char*>(lParam);
        // A null text becomes empty, and the frame is repainted so a caption shows the new title.
        w->title = text ? text : "";
        paintNonClient(*w);
        return 1;
    }
    case WM_QUERYOPEN: return 1;
    case WM_SETFONT:
    case WM_GETFONT: {
        Store& s = store();
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        Window* w = findWindow(window);
        if (!w) return 0;
        // WM_SETFONT returns the font it just stored, and WM_GETFONT returns the current one.
        if (message == WM_SETFONT) w->font = static_cast<std::uint32_t>(wParam);
        return static_cast<LRESULT>(w->font);
    }
    case WM_ACTIVATE:
        // Activation moves focus to the window unless it is minimized. A window no longer in the
        // store counts as minimized, so it gets no focus.
        if (loWord(wParam) != WA_INACTIVE) {
            bool minimized = true;
            {
                Store& s = store();
                std::lock_guard<std::recursive_mutex> guard(s.lock);
                if (Window* w = findWindow(window)) minimized = w->minimized;
            }
            if (!minimized) SetFocus(window);
        }
        return 0;
    default: return 0;
    }
}

// Returns whether the window was visible before. SW_HIDE hides it; the minimize commands keep it
// visible but minimized; every other command shows and restores it.
bool ShowWindow(Hwnd window, int command) {
    Store& s = store();
    bool wasVisible = false;
    bool topLevel = false;
    bool wasMinimized = false;
    bool activateIt = false;
    bool deactivate = false;
    Hwnd exposedParent = 0;
    Rect exposed;
    {
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        Window* w = findWindow(window);
        if (!w || w->destroyed) return false;
        exposedParent = parentAreaUnderLocked(*w, &exposed);
        wasVisible = w->visible;
        wasMinimized = w->minimized;
        topLevel = !(w->style & WS_CHILD);
        switch (command) {
        case SW_HIDE:
            w->visible = false;
            deactivate = s.active == window;
            break;
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED:
            w->visible = true;
            w->minimized = true;
            deactivate = s.active == window;
            break;
        default:
            w->visible = true;
            w->minimized = false;
            // Only a window coming back from hidden or minimized is wholly invalidated; showing an
            // already shown window does not repaint it.
            if (!wasVisible || wasMinimized) invalidateWhole(*w);
            // SW_SHOWNA and SW_SHOWNOACTIVATE show without activating, and children are never
            // activated here.
            activateIt = topLevel && command != SW_SHOWNA && command != SW_SHOWNOACTIVATE;
            break;
        }
        if (w->visible != wasVisible || w->minimized != wasMinimized) s.desktopDirty = true;
        // A window still shown and restored has exposed nothing of its parent, so the parent
        // repaint is dropped.
        if (w->visible && !w->minimized) exposedParent = 0;
    }
    if (exposedParent != 0) InvalidateRect(exposedParent, &exposed, true);
    bool nowMinimized = command == SW_MINIMIZE || command == SW_SHOWMINIMIZED;
    if (nowMinimized && !wasMinimized) SendMessage(window, WM_SIZE, SIZE_MINIMIZED, 0);
    // A restore from minimized goes through SetWindowPos first, so the procedure hears
    // WM_WINDOWPOSCHANGING. WM_SIZE with the restored client size follows.
    if (!nowMinimized && command != SW_HIDE && wasMinimized) {
        // The procedure sees the restore as a pending position it may rewrite.
        SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        sendSize(window, SIZE_RESTORED);
    }
    // A hidden or minimized active window hands activation to the next top-level window. If there
    // is none, next is 0 and nothing stays active.
    if (deactivate) {
        Hwnd next = nextActivatable(window);
        activate(next, WA_ACTIVE);
    }
    if (activateIt) activate(window, WA_ACTIVE);
    // The owner thread is woken so it sees the change.
    wakeThread(GetWindowThreadId(window));
    return wasVisible;
}

bool ShowWindowAsync(Hwnd window, int command) {
    ThreadId owner = GetWindowThreadId(window);
    if (owner == 0) return false;
    // On the owning thread the full ShowWindow runs, messages included.
    if (owner == currentThreadId()) return ShowWindow(window, command);
    Store& s = store();
    bool wasVisible = false;
    {
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        Window* w = findWindow(window);
        if (!w || w->destroyed) return false;
        wasVisible = w->visible;
        // From another thread, only the flags change and no message is sent. Any command other
        // than SW_HIDE shows the window, and only the minimize commands leave it minimized.
        w->visible = command != SW_HIDE;
        w->minimized = command == SW_MINIMIZE || command == SW_SHOWMINIMIZED;
        // Activation, focus within the window's subtree and capture are cleared directly instead
        // of through activate, which would send messages.
        if (!w->visible || w->minimized) {
            if (s.active == window) s.active = 0;
            if (s.focus != 0 && isSelfOrDescendant(s.focus, window)) s.focus = 0;
            if (s.capture == window) s.capture = 0;
        } else {
            invalidateWhole(*w);
        }
        s.desktopDirty = true;
    }
    wakeThread(owner);
    return wasVisible;
}

// Visible means the whole WS_CHILD chain is shown and not minimized, not just this window's flag.
bool IsWindowVisible(Hwnd window) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    Window* w = findWindow(window);
    return w && visibleChain(*w);
}

// For a child, x and y are in the parent's client coordinates; for a top-level window, the rect is
// on the desktop. Negative sizes are clamped to zero.
bool MoveWindow(Hwnd window, int x, int y, int width, int height, bool repaint) {
    Store& s = store();
    bool sizeChanged = false;
    Hwnd exposedParent = 0;
    Rect exposed;
    {
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        Window* w = findWindow(window);
        if (!w || w->destroyed) return false;
        Layout before = layoutOf(*w);
        Rect oldRect = w->rect;
        exposedParent = parentAreaUnderLocked(*w, &exposed);
        w->rect = Rect{x, y, x + std::max(width, 0), y + std::max(height, 0)};
        bool moved = oldRect.left != w->rect.left || oldRect.top != w->rect.top ||
                     oldRect.right != w->rect.right || oldRect.bottom != w->rect.bottom;
        // An unchanged rect exposes nothing of the parent.
        if (!moved) exposedParent = 0;
        Layout after = layoutOf(*w);
        // Client size decides WM_SIZE, so a pure move sends none, while a change of window size
        // always changes the client size too.
        sizeChanged = (before.client.right - before.client.left) != (after.client.right - after.client.left) ||
                      (before.client.bottom - before.client.top) != (after.client.bottom - after.client.top);
        if (!(w->style & WS_CHILD)) resizeSurface(*w);
        paintNonClient(*w);
        // A moved child's pixels are not carried along in its top-level
        // surface: it paints again at its new place.
        if (repaint || sizeChanged || (moved && (w->style & WS_CHILD))) invalidateWhole(*w);
        s.desktopDirty = true;
    }
    if (exposedParent != 0) InvalidateRect(exposedParent, &exposed, true);
    if (sizeChanged) sendSize(window, SIZE_RESTORED);
    wakeThread(GetWindowThreadId(window));
    return true;
}

// The origin is the top-level window's desktop position plus the offset walked up to it. Example:
// a top-level window at (100,50) with its client at (4,24) and an 80x20 child at (10,5) gives
// {114,79,194,99}.
bool GetWindowRect(Hwnd window, Rect* rect) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    Window* w = findWindow(window);
    if (!w || !rect) return false;
    int x = 0;
    int y = 0;
    Window* top = topLevelOf(*w, &x, &y);
    int left = top->rect.left + x;
    int topEdge = top->rect.top + y;
    *rect = Rect{left, topEdge, left + (w->rect.right - w->rect.left), topEdge + (w->rect.bottom - w->rect.top)};
    return true;
}

// The client rect always starts at (0,0), so right and bottom are its width and height.
bool GetClientRect(Hwnd window, Rect* rect) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    Window* w = findWindow(window);
    if (!w || !rect) return false;
    Layout layout = layoutOf(*w);
    *rect = Rect{0, 0, layout.client.right - layout.client.left, layout.client.bottom - layout.client.top};
    return true;
}

Hwnd GetParent(Hwnd window) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    Window* w = findWindow(window);
    return w ? w->parent : 0;
}

std::uint32_t GetWindowStyle(Hwnd window) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    Window* w = findWindow(window);
    if (!w) return 0;
    // The visible and minimized bits come from the flags that ShowWindow changes, not from the
    // style bits set at creation.
    std::uint32_t style = w->style & ~(WS_VISIBLE | WS_MINIMIZE);
    if (w->visible) style |= WS_VISIBLE;
    if (w->minimized) style |= WS_MINIMIZE;
    return style;
}

bool SetWindowText(Hwnd window, const char* text) {
    if (!IsWindow(window)) return false;
    // Goes through WM_SETTEXT so the procedure may handle or refuse the change; the result is its
    // answer.
    return SendMessage(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) != 0;
}

std::string GetWindowText(Hwnd window) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    Window* w = findWindow(window);
    return w ? w->title : std::string();
}

Hwnd SetActiveWindow(Hwnd window) {
    // An unknown window returns 0 and nothing changes. SetActiveWindow(0) deactivates every window
    // and returns the one that was active.
    Hwnd old = GetActiveWindow();
    if (window != 0 && !IsWindow(window)) return 0;
    activate(window, window ? WA_ACTIVE : WA_INACTIVE);
    return old;
}

Hwnd GetActiveWindow() {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    return s.active;
}

// Focusing a window first activates its top-level window, outside the lock, because activate sends
// messages. DefWindowProc answers WM_ACTIVATE with SetFocus on that top-level window, so focus may
// already have changed by the time the lock is taken again.
Hwnd SetFocus(Hwnd window) {
    Store& s = store();
    Hwnd old = 0;
    Hwnd top = 0;
    {
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        old = s.focus;
        if (window != 0) {
            Window* w = findWindow(window);
            if (!w || w->destroyed) return 0;
            int x = 0;
            int y = 0;
            top = topLevelOf(*w, &x, &y)->id;
        }
    }
    if (top != 0 && top != GetActiveWindow()) activate(top, WA_ACTIVE);
    {
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        // Focus is read again after activation. If the window already has it, no WM_KILLFOCUS or
        // WM_SETFOCUS goes out.
        old = s.focus;
        if (old == window) return old;
        s.focus = window;
    }
    // The window losing focus hears about it before the one gaining it, and each message names the
    // other window.
    if (old != 0) SendMessage(old, WM_KILLFOCUS, window, 0);
    if (window != 0) SendMessage(window, WM_SETFOCUS, old, 0);
    return old;
}

Hwnd GetFocus() {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    return s.focus;
}

// An unknown window leaves capture as it was; the previous capture is returned either way.
Hwnd SetCapture(Hwnd window) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    Hwnd old = s.capture;
    if (findWindow(window)) s.capture = window;
    return old;
}

bool ReleaseCapture() {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    s.capture = 0;
    return true;
}

// ---- invalidation --------------------------------------------------------------------------------

bool InvalidateRect(Hwnd window, const Rect* area, bool erase) {
    // The area is in client coordinates and is clipped to the client area. An area that clips to
    // nothing returns true and changes nothing.
    ThreadId owner = 0;
    {
        Store& s = store();
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        Window* w = findWindow(window);
        if (!w || w->destroyed) return false;
        Layout layout = layoutOf(*w);
        Rect client{0, 0, layout.client.right - layout.client.left, layout.client.bottom - layout.client.top};
        Rect wanted = area ? intersect(*area, client) : client;
        if (rectEmpty(wanted)) return true;
        // Only one rectangle is kept, so a new area is merged as a bounding box. Invalid
        // {0,0,10,10} plus {20,20,30,30} becomes {0,0,30,30}.
        if (w->invalid)
            w->invalidArea = Rect{std::min(w->invalidArea.left, wanted.left), std::min(w->invalidArea.top, wanted.top),
                                  std::max(w->invalidArea.right, wanted.right),
                                  std::max(w->invalidArea.bottom, wanted.bottom)};
        else
            w->invalidArea = wanted;
        w->invalid = true;
        // An erase request stays set until the window is validated.
        w->eraseNeeded = w->eraseNeeded || erase;
        owner = w->owner;
        // The parent paints over its children's area, so children it covers
        // are painted again after it (they come later in creation order).
        for (auto& [id, child] : s.windows)
            if (child.parent == window && (child.style & WS_CHILD) && !rectEmpty(intersect(child.rect, wanted)))
                invalidateWhole(child);
    }
    // Wakes the owning thread so it can get around to painting.
    wakeThread(owner);
    return true;
}

bool ValidateRect(Hwnd window, const Rect* area) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    Window* w = findWindow(window);
    // A partial cover leaves the whole rectangle invalid. A null area validates everything.
    if (!w) return false;
    // The invalid area is kept as one rectangle: it is valid once the given
    // area covers it.
    if (!area || (area->left <= w->invalidArea.left && area->top <= w->invalidArea.top &&
                  area->right >= w->invalidArea.right && area->bottom >= w->invalidArea.bottom)) {
        w->invalid = false;
        w->eraseNeeded = false;
    }
    return true;
}

bool UpdateWindow(Hwnd window) {
    {
        Store& s = store();
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        Window* w = findWindow(window);
        if (!w) return false;
        // Paints only a window that is invalid and visible all the way up its chain; either way
        // the result is true.
        if (!w->invalid || !visibleChain(*w)) return true;
    }
    // The paint is sent after the lock is released, since the procedure runs inside it.
    sendPaint(window, true);
    return true;
}

// ---- extended styles, control ids, enabling, mapping ----------------------------------------

std::uint32_t GetWindowExStyle(Hwnd window) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    Window* w = findWindow(window);
    return w ? (w->exStyle | (w->topmost ? WS_EX_TOPMOST : 0u)) : 0;
}

std::uint32_t SetWindowStyle(Hwnd window, std::uint32_t style) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    Window* w = findWindow(window);
    if (!w) return 0;
    // The previous style is read as GetWindowStyle reports it, with the visible and minimized
    // flags merged in.
    std::uint32_t previous = GetWindowStyle(window);
    // WS_CHILD stays as created: a window does not change its place in the tree.
    w->style = (style & ~(WS_VISIBLE | WS_MINIMIZE | WS_CHILD)) | (w->style & WS_CHILD);
    paintNonClient(*w);
    return previous;
}

std::uint32_t SetWindowExStyle(Hwnd window, std::uint32_t exStyle) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    Window* w = findWindow(window);
    if (!w) return 0;
    std::uint32_t previous = w->exStyle;
    // The topmost bit cannot be set here; only SetWindowPos changes it. The returned value lacks
    // that bit, unlike GetWindowExStyle.
    w->exStyle = exStyle & ~WS_EX_TOPMOST;
    return previous;
}

bool EnableWindow(Hwnd window, bool enable) {
    bool wasDisabled = false;
    {
        Store& s = store();
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        Window* w = findWindow(window);
        if (!w) return false;
        wasDisabled = (w->style & WS_DISABLED) != 0;
        if (enable)
            w->style &= ~WS_DISABLED;
        else
            w->style |= WS_DISABLED;
        // A disabled window loses the mouse capture.
        if (!enable && s.capture == window) s.capture = 0;
    }
    // wasDisabled equal to enable means the state flipped (disabled and now enabled, or enabled
    // and now disabled). Only then is WM_ENABLE sent.
    if (wasDisabled == enable) SendMessage(window, WM_ENABLE, enable ? 1 : 0, 0);
    return wasDisabled;
}

bool IsWindowEnabled(Hwnd window) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    Window* w = findWindow(window);
    return w && !(w->style & WS_DISABLED);
}

bool IsIconic(Hwnd window) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    Window* w = findWindow(window);
    return w && w->minimized;
}

int GetDlgCtrlID(Hwnd window) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    Window* w = findWindow(window);
    return w ? w->controlId : 0;
}

int SetDlgCtrlID(Hwnd window, int id) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    Window* w = findWindow(window);
    // Only children carry control ids; for a top-level window the call returns 0 and changes
    // nothing.
    if (!w || !(w->style & WS_CHILD)) return 0;
    int previous = w->controlId;
    w->controlId = id;
    return previous;
}

Hwnd GetDlgItem(Hwnd parent, int id) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    // The first live child with the id in the store's iteration order wins when siblings share an
    // id.
    for (auto& [handle, w] : s.windows)
        if (w.parent == parent && (w.style & WS_CHILD) && !w.destroyed && w.controlId == id) return handle;
    return 0;
}

bool ClientToScreen(Hwnd window, Point* point) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    Window* w = findWindow(window);
    if (!w || !point) return false;
    // Both conversions move the point by the client area's desktop origin from clientOnDesktop.
    Rect client = clientOnDesktop(*w);
    point->x += client.left;
    point->y += client.top;
    return true;
}

bool ScreenToClient(Hwnd window, Point* point) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    Window* w = findWindow(window);
    if (!w || !point) return false;
    Rect client = clientOnDesktop(*w);
    point->x -= client.left;
    point->y -= client.top;
    return true;
}

// The point is in the parent's client coordinates. Outside the client area the result is 0; inside
// it with no child under the point, the parent itself.
Hwnd ChildWindowFromPointEx(Hwnd parent, Point point, unsigned flags) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    Window* p = findWindow(parent);
    if (!p) return 0;
    Layout layout = layoutOf(*p);
    Rect client{0, 0, layout.client.right - layout.client.left, layout.client.bottom - layout.client.top};
    if (!rectContains(client, point.x, point.y)) return 0;
    Window* best = nullptr;
    for (auto& [id, child] : s.windows) {
        if (child.parent != parent || !(child.style & WS_CHILD) || child.destroyed) continue;
        if ((flags & CWP_SKIPINVISIBLE) && !child.visible) continue;
        if ((flags & CWP_SKIPDISABLED) && (child.style & WS_DISABLED)) continue;
        // Overlapping children resolve to the highest zRank. Only direct children are searched,
        // not grandchildren.
        if (rectContains(child.rect, point.x, point.y) && (!best || child.zRank > best->zRank)) best = &child;
    }
    return best ? best->id : parent;
}

bool AdjustWindowRectEx(Rect* rect, std::uint32_t style, bool hasMenu, std::uint32_t exStyle) {
    if (!rect) return false;
    // A blank window carrying only the given styles supplies the frame and caption sizes. The menu
    // bar comes from hasMenu, because the blank window has no menu, and scroll bars are not added.
    Window probe;
    probe.style = style;
    probe.exStyle = exStyle;
    Layout layout = layoutOf(probe);
    int menuBar = hasMenu && !(style & WS_CHILD) ? MENU_BAR_HEIGHT : 0;
    // Example: client {0,0,100,50} with a thick frame, a caption and no menu becomes {-4,
    // -4-CAPTION_HEIGHT, 104, 54}.
    rect->left -= layout.frame;
    rect->right += layout.frame;
    rect->top -= layout.frame + layout.caption + menuBar;
    rect->bottom += layout.frame;
    return true;
}

// ---- z-order and the pending position -----------------------------------------------------------------

namespace {

// Places the window in the z-order as SetWindowPos's insert-after asks.
// Returns whether its place changed.
bool placeInZOrderLocked(Store& s, Window& w, Hwnd after) {
    // Children are ordered by zRank, and a higher rank is above. Top, topmost and not-topmost all
    // give a fresh highest rank; bottom goes one under the lowest sibling, counting the window
    // itself.
    if (w.style & WS_CHILD) {
        std::int64_t before = w.zRank;
        std::int64_t lowest = w.zRank;
        for (auto& [id, sibling] : s.windows)
            if (sibling.parent == w.parent && (sibling.style & WS_CHILD)) lowest = std::min(lowest, sibling.zRank);
        if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
            w.zRank = s.nextChildRank++;
        } else if (after == HWND_BOTTOM) {
            w.zRank = lowest - 1;
        } else if (Window* other = findWindow(after)) {
            // A window of another parent, or the window itself, leaves the order unchanged.
            if (other->parent != w.parent || other == &w) return false;
            // Below the other window: it and everything above move up by one.
            std::int64_t rank = other->zRank;
            for (auto& [id, sibling] : s.windows)
                if (sibling.parent == w.parent && (sibling.style & WS_CHILD) && sibling.zRank >= rank) ++sibling.zRank;
            w.zRank = rank;
        }
        return w.zRank != before;
    }
    // zOrder runs from bottom to top. The old order and topmost flag are kept to report whether
    // anything changed.
    std::vector<Hwnd> before = s.zOrder;
    bool wasTopmost = w.topmost;
    auto at = std::find(s.zOrder.begin(), s.zOrder.end(), w.id);
    // When the window was not in zOrder, oldIndex equals the size, and min keeps every later
    // insert in range.
    std::size_t oldIndex = static_cast<std::size_t>(at - s.zOrder.begin());
    if (at != s.zOrder.end()) s.zOrder.erase(at);
    // Topmost sets the flag and raises the window. Not-topmost raises it only when it was topmost;
    // otherwise it stays at its old index.
    if (after == HWND_TOPMOST) {
        w.topmost = true;
        s.zOrder.push_back(w.id);
    } else if (after == HWND_NOTOPMOST) {
        if (wasTopmost) {
            w.topmost = false;
            s.zOrder.push_back(w.id);
        } else {
            s.zOrder.insert(s.zOrder.begin() + static_cast<std::ptrdiff_t>(std::min(oldIndex, s.zOrder.size())), w.id);
        }
    } else if (after == HWND_TOP) {
        s.zOrder.push_back(w.id);
    } else if (after == HWND_BOTTOM) {
        // Bottom also drops the topmost flag.
        w.topmost = false;
        s.zOrder.insert(s.zOrder.begin(), w.id);
    } else {
        Window* other = findWindow(after);
        auto otherAt = std::find(s.zOrder.begin(), s.zOrder.end(), after);
        if (!other || otherAt == s.zOrder.end()) {
            s.zOrder.insert(s.zOrder.begin() + static_cast<std::ptrdiff_t>(std::min(oldIndex, s.zOrder.size())), w.id);
        } else {
            // Placed just below the named window and given its topmost flag. An unknown or
            // unplaced window leaves this one at its old index.
            w.topmost = other->topmost;
            s.zOrder.insert(otherAt, w.id);
        }
    }
    normaliseZOrderLocked(s);
    // The comparison comes after normaliseZOrderLocked, so a move that the normalisation undoes
    // does not count as a change.
    return s.zOrder != before || w.topmost != wasTopmost;
}

}  // namespace

// WM_WINDOWPOSCHANGING receives pos, and the procedure may rewrite any field. Every later step
// reads pos, not the arguments. Move or size, z-order, show or hide and activation follow in that
// order, then WM_WINDOWPOSCHANGED only if something changed.
bool SetWindowPos(Hwnd window, Hwnd insertAfter, int x, int y, int cx, int cy, unsigned flags) {
    Rect oldRect;
    bool wasVisible = false;
    {
        Store& s = store();
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        Window* w = findWindow(window);
        if (!w || w->destroyed) return false;
        oldRect = w->rect;
        wasVisible = w->visible;
    }
    WindowPos pos{window, insertAfter, x, y, cx, cy, flags};
    if (!(flags & SWP_NOSENDCHANGING)) SendMessage(window, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    bool changed = false;
    // Values under SWP_NOMOVE or SWP_NOSIZE are taken from the old rect. MoveWindow runs only when
    // the result differs; SWP_NOREDRAW clears its repaint request.
    if (!(pos.flags & SWP_NOMOVE) || !(pos.flags & SWP_NOSIZE)) {
        int nx = (pos.flags & SWP_NOMOVE) ? oldRect.left : pos.x;
        int ny = (pos.flags & SWP_NOMOVE) ? oldRect.top : pos.y;
        int ncx = (pos.flags & SWP_NOSIZE) ? oldRect.right - oldRect.left : pos.cx;
        int ncy = (pos.flags & SWP_NOSIZE) ? oldRect.bottom - oldRect.top : pos.cy;
        changed = nx != oldRect.left || ny != oldRect.top || ncx != oldRect.right - oldRect.left ||
                  ncy != oldRect.bottom - oldRect.top;
        if (changed && !MoveWindow(window, nx, ny, ncx, ncy, !(pos.flags & SWP_NOREDRAW))) return false;
    }
    bool topLevel = false;
    {
        Store& s = store();
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        Window* w = findWindow(window);
        // The procedure may have destroyed the window during the messages above, and then the call
        // fails.
        if (!w || w->destroyed) return false;
        topLevel = !(w->style & WS_CHILD);
        if (!(pos.flags & SWP_NOZORDER) && placeInZOrderLocked(s, *w, pos.insertAfter)) {
            changed = true;
            // A child that moved up may now cover pixels of siblings: it paints again.
            if (!topLevel) InvalidateRect(window, nullptr, true);
        }
    }
    // wasVisible was read before WM_WINDOWPOSCHANGING. SW_SHOWNA keeps ShowWindow from activating,
    // since activation is decided below.
    if ((pos.flags & SWP_SHOWWINDOW) && !wasVisible) {
        ShowWindow(window, SW_SHOWNA);
        changed = true;
    }
    if ((pos.flags & SWP_HIDEWINDOW) && wasVisible) {
        ShowWindow(window, SW_HIDE);
        changed = true;
    }
    // Only a top-level window that is visible along its whole chain and not already active is
    // activated.
    if (!(pos.flags & SWP_NOACTIVATE) && topLevel && IsWindowVisible(window) && GetActiveWindow() != window)
        activate(window, WA_ACTIVE);
    // Nothing moved: no change to report (so a procedure that answers the
    // report with another SetWindowPos comes to rest).
    if (changed) SendMessage(window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    return true;
}

bool IsTopmost(Hwnd window) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    Window* w = findWindow(window);
    return w && w->topmost;
}

std::vector<Hwnd> topLevelZOrder() {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    // A copy of the order, bottom first, topmost last.
    return s.zOrder;
}

// ---- reset -------------------------------------------------------------------------------------------------

void resetWindowSystem() {
    {
        // The store goes back to the built-in classes only. nextWindow is not touched, so handles
        // from before the reset stop resolving while new handles continue from the counter.
        Store& s = store();
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        s.windows.clear();
        s.classes.clear();
        addBuiltInClasses(s);
        s.menus.clear();
        s.zOrder.clear();
        s.active = s.focus = s.capture = 0;
        s.nextChildRank = 1;
        s.timers.clear();
        resetControls();
        s.modal.clear();
        s.dropWindow = 0;
        s.dropIndex = -1;
        s.dragWindow = 0;
        s.lastClickWindow = 0;
        s.desktopDirty = true;
        resetPainting();
    }
    // The cascade, input and queue state are reset after the store lock is released.
    defaultCascade = 0;
    resetInput();
    resetQueues();
}

}  // namespace plat
