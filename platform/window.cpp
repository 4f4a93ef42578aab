// Window classes, windows, the per-thread message queues, activation and focus,
// menus, scroll bar state and the routing of input to windows.
#include "platform/window.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>

#include <strings.h>

#include "platform/window_internal.h"

namespace plat {

namespace detail {

namespace {

LRESULT staticProc(Hwnd window, unsigned message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PaintStruct paint;
        Hdc hdc = BeginPaint(window, &paint);
        if (hdc) {
            std::string text = GetWindowText(window);
            SetBkMode(hdc, TRANSPARENT);
            TextOut(hdc, 0, 0, text.c_str(), static_cast<int>(text.size()));
            EndPaint(window, &paint);
        }
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

void addBuiltInClasses(Store& s) {
    ClassEntry staticClass;
    staticClass.name = "STATIC";
    staticClass.proc = staticProc;
    staticClass.background = rgb(192, 192, 192);
    staticClass.builtIn = true;
    s.classes.push_back(staticClass);
}

}  // namespace

// Never destroyed: windows may still be touched by exit functions.
Store& store() {
    static Store* s = [] {
        auto* created = new Store;
        addBuiltInClasses(*created);
        return created;
    }();
    return *s;
}

Window* findWindow(Hwnd window) {
    if (window == 0) return nullptr;
    Store& s = store();
    auto it = s.windows.find(window);
    return it == s.windows.end() ? nullptr : &it->second;
}

bool rectContains(const Rect& rect, int x, int y) {
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

Rect intersect(const Rect& a, const Rect& b) {
    Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

bool rectEmpty(const Rect& rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }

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
    if ((window.style & WS_CAPTION) == WS_CAPTION) layout.caption = CAPTION_HEIGHT;
    if (window.menu != 0 && !(window.style & WS_CHILD)) layout.menuBar = MENU_BAR_HEIGHT;
    Rect client{layout.frame, layout.frame + layout.caption + layout.menuBar, width - layout.frame, height - layout.frame};
    if (window.style & WS_VSCROLL) {
        layout.vscroll = Rect{client.right - SCROLL_BAR_SIZE, client.top, client.right, client.bottom};
        client.right -= SCROLL_BAR_SIZE;
    }
    if (window.style & WS_HSCROLL) {
        layout.hscroll = Rect{client.left, client.bottom - SCROLL_BAR_SIZE, client.right, client.bottom};
        client.bottom -= SCROLL_BAR_SIZE;
        if (window.style & WS_VSCROLL) layout.vscroll.bottom -= SCROLL_BAR_SIZE;
    }
    if (client.right < client.left) client.right = client.left;
    if (client.bottom < client.top) client.bottom = client.top;
    layout.client = client;
    return layout;
}

Window* topLevelOf(Window& window, int* originX, int* originY) {
    Window* current = &window;
    int x = 0;
    int y = 0;
    // Parents always exist while their children do; the depth bound only guards a broken store.
    for (int depth = 0; depth < 64 && current->parent != 0 && (current->style & WS_CHILD); ++depth) {
        Window* parent = findWindow(current->parent);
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

}  // namespace detail

using namespace detail;

namespace {

// ---- queues -------------------------------------------------------------------------------

struct Queue;

struct SentMessage {
    Msg msg;
    LRESULT result = 0;
    bool done = false;
    std::shared_ptr<Queue> replyTo;
};

struct Queue {
    ThreadId thread = 0;
    std::mutex lock;
    std::condition_variable wake;
    std::deque<Msg> posted;
    std::deque<SentMessage*> sent;
    bool quitPending = false;
    int quitCode = 0;
    bool dead = false;
    std::uint64_t serial = 0;  // bumped by everything that may wake the owner
};

struct QueueRegistry {
    std::mutex lock;
    std::map<ThreadId, std::shared_ptr<Queue>> queues;
};

QueueRegistry& registry() {
    static QueueRegistry* r = new QueueRegistry;
    return *r;
}

void reply(SentMessage* sent, LRESULT result) {
    std::shared_ptr<Queue> replyTo = sent->replyTo;
    {
        std::lock_guard<std::mutex> guard(replyTo->lock);
        sent->result = result;
        sent->done = true;
        ++replyTo->serial;
    }
    // The sender may return (and its record vanish) as soon as the lock is
    // released, so only the queue kept alive above is touched now.
    replyTo->wake.notify_all();
}

void retireQueue(const std::shared_ptr<Queue>& queue);

struct QueueHolder {
    std::shared_ptr<Queue> queue;
    ~QueueHolder() {
        if (queue) retireQueue(queue);
    }
};
thread_local QueueHolder ownQueueHolder;

std::shared_ptr<Queue> ownQueue() {
    if (!ownQueueHolder.queue) {
        auto queue = std::make_shared<Queue>();
        queue->thread = currentThreadId();
        {
            std::lock_guard<std::mutex> guard(registry().lock);
            registry().queues[queue->thread] = queue;
        }
        ownQueueHolder.queue = queue;
    }
    return ownQueueHolder.queue;
}

std::shared_ptr<Queue> queueOf(ThreadId thread) {
    std::lock_guard<std::mutex> guard(registry().lock);
    auto it = registry().queues.find(thread);
    return it == registry().queues.end() ? nullptr : it->second;
}

void wakeThread(ThreadId thread) {
    std::shared_ptr<Queue> queue = queueOf(thread);
    if (!queue) return;
    {
        std::lock_guard<std::mutex> guard(queue->lock);
        ++queue->serial;
    }
    queue->wake.notify_all();
}

void forgetWindowLocked(Store& s, Hwnd id) {
    s.windows.erase(id);
    s.zOrder.erase(std::remove(s.zOrder.begin(), s.zOrder.end(), id), s.zOrder.end());
    if (s.active == id) s.active = 0;
    if (s.focus == id) s.focus = 0;
    if (s.capture == id) s.capture = 0;
    if (s.dropWindow == id) s.dropWindow = 0, s.dropIndex = -1;
    if (s.dragWindow == id) s.dragWindow = 0;
    dropContextsOf(id);
    s.desktopDirty = true;
}

// A thread that ends takes its queue and its windows with it; senders waiting
// on it get 0.
void retireQueue(const std::shared_ptr<Queue>& queue) {
    {
        std::lock_guard<std::mutex> guard(registry().lock);
        auto it = registry().queues.find(queue->thread);
        if (it != registry().queues.end() && it->second == queue) registry().queues.erase(it);
    }
    std::deque<SentMessage*> pending;
    {
        std::lock_guard<std::mutex> guard(queue->lock);
        queue->dead = true;
        pending.swap(queue->sent);
        queue->posted.clear();
    }
    for (SentMessage* sent : pending) reply(sent, 0);
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    std::vector<Hwnd> owned;
    for (auto& [id, window] : s.windows)
        if (window.owner == queue->thread) owned.push_back(id);
    for (Hwnd id : owned) forgetWindowLocked(s, id);
}

// ---- key state --------------------------------------------------------------------------

// Bit 0x80: down; bit 0x01: toggled by each press. Written by the thread that
// retrieves key messages (keyState) or feeds input (asyncKeyState).
std::atomic<std::uint8_t> keyState[256];
std::atomic<std::uint8_t> asyncKeyState[256];

void noteKey(std::atomic<std::uint8_t>* table, unsigned key, bool down) {
    key &= 0xFFu;
    std::uint8_t old = table[key].load();
    std::uint8_t now;
    if (down)
        now = static_cast<std::uint8_t>(0x80u | ((old & 0x80u) ? (old & 1u) : ((old & 1u) ^ 1u)));
    else
        now = static_cast<std::uint8_t>(old & 1u);
    table[key].store(now);
}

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

bool keyDown(std::atomic<std::uint8_t>* table, unsigned key) { return (table[key & 0xFFu].load() & 0x80u) != 0; }

// ---- calling procedures -----------------------------------------------------------------

LRESULT callProc(Hwnd window, unsigned message, WPARAM wParam, LPARAM lParam) {
    WndProc proc = nullptr;
    {
        Store& s = store();
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        Window* w = findWindow(window);
        if (!w) return 0;
        proc = w->proc;
    }
    return proc ? proc(window, message, wParam, lParam) : 0;
}

std::uint32_t paintsBegunOf(Hwnd window) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    Window* w = findWindow(window);
    return w ? w->paintsBegun : 0;
}

// Runs WM_PAINT and validates the window only when the procedure did not
// start painting: an area invalidated while it painted (by another thread,
// or by the procedure itself) stays to be painted next.
LRESULT sendPaint(Hwnd window, bool send) {
    std::uint32_t before = paintsBegunOf(window);
    LRESULT result = send ? SendMessage(window, WM_PAINT, 0, 0) : callProc(window, WM_PAINT, 0, 0);
    if (paintsBegunOf(window) == before) ValidateRect(window, nullptr);
    return result;
}

void serveSent(SentMessage* sent) {
    LRESULT result = callProc(sent->msg.hwnd, sent->msg.message, sent->msg.wParam, sent->msg.lParam);
    reply(sent, result);
}

bool serveOneSent(Queue& queue) {
    SentMessage* sent = nullptr;
    {
        std::lock_guard<std::mutex> guard(queue.lock);
        if (queue.sent.empty()) return false;
        sent = queue.sent.front();
        queue.sent.pop_front();
    }
    serveSent(sent);
    return true;
}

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

bool rangeAdmits(unsigned message, unsigned first, unsigned last) {
    return (first == 0 && last == 0) || (message >= first && message <= last);
}

bool matches(const Msg& message, Hwnd filter, unsigned first, unsigned last) {
    if (!rangeAdmits(message.message, first, last)) return false;
    return filter == 0 || isSelfOrDescendant(message.hwnd, filter);
}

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

bool findPaint(ThreadId thread, Hwnd filter, unsigned first, unsigned last, Msg* out) {
    if (!rangeAdmits(WM_PAINT, first, last)) return false;
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    for (auto& [id, window] : s.windows) {
        if (window.owner != thread || !window.invalid || window.destroyed || !visibleChain(window)) continue;
        if (filter != 0 && !isSelfOrDescendant(id, filter)) continue;
        *out = Msg{id, WM_PAINT, 0, 0, msClock()};
        return true;
    }
    return false;
}

constexpr int RETRIEVE_NONE = -1;

// One look at the calling thread's queue: sent messages are served first, then
// the first matching posted message, the quit flag, and a window to paint.
// Returns 1 (message), 0 (quit) or RETRIEVE_NONE; *seen is the queue's serial
// at the look, so a waiter can tell whether anything arrived since.
int retrieve(Queue& queue, Msg* out, Hwnd filter, unsigned first, unsigned last, bool remove, std::uint64_t* seen) {
    for (;;) {
        while (serveOneSent(queue)) {
        }
        if (presenterOwnedHere()) presenterPump();
        bool found = false;
        {
            std::unique_lock<std::mutex> guard(queue.lock);
            if (!queue.sent.empty()) continue;
            *seen = queue.serial;
            std::size_t index = 0;
            if (filter == 0) {
                for (; index < queue.posted.size(); ++index)
                    if (rangeAdmits(queue.posted[index].message, first, last)) break;
            } else {
                // Filtering by window needs the store's lock, which is never
                // taken inside a queue's lock; look at a copy.
                std::deque<Msg> candidates = queue.posted;
                guard.unlock();
                for (; index < candidates.size(); ++index)
                    if (matches(candidates[index], filter, first, last)) break;
                guard.lock();
                if (queue.serial != *seen) continue;  // the queue changed meanwhile: look again
            }
            if (index < queue.posted.size()) {
                *out = queue.posted[index];
                if (remove) queue.posted.erase(queue.posted.begin() + static_cast<std::ptrdiff_t>(index));
                found = true;
            } else if (queue.quitPending && rangeAdmits(WM_QUIT, first, last)) {
                *out = Msg{0, WM_QUIT, static_cast<WPARAM>(queue.quitCode), 0, msClock()};
                if (remove) queue.quitPending = false;
                return 0;
            }
        }
        if (found) {
            if (remove) noteRetrieved(*out);
            return out->message == WM_QUIT ? 0 : 1;
        }
        if (findPaint(queue.thread, filter, first, last, out)) return 1;
        return RETRIEVE_NONE;
    }
}

// Waits until the queue's serial moves past seen; the presenter's thread wakes
// every 10 ms to pump the display.
void waitForChange(Queue& queue, std::uint64_t seen) {
    std::unique_lock<std::mutex> guard(queue.lock);
    if (queue.serial != seen || !queue.sent.empty()) return;
    if (presenterOwnedHere())
        queue.wake.wait_for(guard, std::chrono::milliseconds(10));
    else
        queue.wake.wait(guard, [&] { return queue.serial != seen || !queue.sent.empty(); });
}

bool postTo(Queue& queue, const Msg& message, bool atFront) {
    {
        std::lock_guard<std::mutex> guard(queue.lock);
        if (queue.dead || queue.posted.size() >= MESSAGE_QUEUE_CAPACITY) return false;
        if (atFront)
            queue.posted.push_front(message);
        else
            queue.posted.push_back(message);
        ++queue.serial;
    }
    queue.wake.notify_all();
    return true;
}

// ---- activation -------------------------------------------------------------------------

void repaintFrame(Hwnd id) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    if (Window* w = findWindow(id)) paintNonClient(*w);
}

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
            s.desktopDirty = true;
        }
        old = s.active;
        if (old == window) return;
        s.active = window;
    }
    repaintFrame(old);
    repaintFrame(window);
    if (old != 0) SendMessage(old, WM_ACTIVATE, makeLong(WA_INACTIVE, 0), static_cast<LPARAM>(window));
    if (window != 0) SendMessage(window, WM_ACTIVATE, makeLong(how, 0), static_cast<LPARAM>(old));
}

// The topmost visible top-level window other than except, or 0.
Hwnd nextActivatable(Hwnd except) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    for (auto it = s.zOrder.rbegin(); it != s.zOrder.rend(); ++it) {
        Window* w = findWindow(*it);
        if (*it != except && w && w->visible && !w->minimized && !w->destroyed) return *it;
    }
    return 0;
}

void sendSize(Hwnd window, unsigned kind) {
    Rect client;
    if (!GetClientRect(window, &client)) return;
    SendMessage(window, WM_SIZE, kind, static_cast<LPARAM>(makeLong(static_cast<unsigned>(client.right),
                                                                     static_cast<unsigned>(client.bottom))));
}

// Marks the whole client area, and its child windows', to be painted.
void invalidateWhole(Window& window, int depth = 0) {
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
    if (!(child.style & WS_CHILD) || !child.visible || child.minimized || child.parent == 0) return 0;
    Window* parent = findWindow(child.parent);
    if (!parent || parent->destroyed) return 0;
    *area = child.rect;
    return parent->id;
}

int defaultCascade = 0;

}  // namespace

// ---- classes ----------------------------------------------------------------------------------

namespace {
ClassEntry* findClassLocked(const char* name) {
    if (!name) return nullptr;
    for (ClassEntry& entry : store().classes)
        if (strcasecmp(entry.name.c_str(), name) == 0) return &entry;
    return nullptr;
}
}  // namespace

bool RegisterClass(const WindowClass& windowClass) {
    if (!windowClass.name || !*windowClass.name || !windowClass.proc) return false;
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    if (findClassLocked(windowClass.name)) return false;
    ClassEntry entry;
    entry.name = windowClass.name;
    entry.proc = windowClass.proc;
    entry.style = windowClass.style;
    entry.background = windowClass.background;
    entry.menu = windowClass.menu;
    s.classes.push_back(entry);
    return true;
}

bool UnregisterClass(const char* name) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    ClassEntry* entry = findClassLocked(name);
    if (!entry || entry->builtIn) return false;
    std::size_t index = static_cast<std::size_t>(entry - s.classes.data());
    for (auto& [id, window] : s.windows)
        if (window.classIndex == index) return false;
    s.classes.erase(s.classes.begin() + static_cast<std::ptrdiff_t>(index));
    for (auto& [id, window] : s.windows)
        if (window.classIndex > index) --window.classIndex;
    return true;
}

// ---- windows -------------------------------------------------------------------------------------

Hwnd CreateWindow(const char* className, const char* title, std::uint32_t style, int x, int y, int width, int height,
                  Hwnd parent, Hmenu menu, void* createParam) {
    ownQueue();
    presenterClaim();
    Store& s = store();
    Hwnd id = 0;
    bool topLevel = false;
    {
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        ClassEntry* entry = findClassLocked(className);
        if (!entry) return 0;
        Window* parentWindow = nullptr;
        if (parent != 0) {
            parentWindow = findWindow(parent);
            if (!parentWindow || parentWindow->destroyed) return 0;
        }
        if ((style & WS_CHILD) && !parentWindow) return 0;
        topLevel = !(style & WS_CHILD);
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
        window.classStyle = entry->style;
        window.background = entry->background;
        window.title = title ? title : "";
        window.rect = Rect{x, y, x + std::max(width, 0), y + std::max(height, 0)};
        window.parent = parent;
        Hmenu chosen = menu != 0 ? menu : entry->menu;
        if (topLevel && chosen != 0 && s.menus.count(chosen)) window.menu = chosen;
        window.owner = currentThreadId();
        window.visible = (style & WS_VISIBLE) != 0;
        window.minimized = (style & WS_MINIMIZE) != 0;
        auto [it, inserted] = s.windows.emplace(id, std::move(window));
        (void)inserted;
        Window& stored = it->second;
        if (topLevel) {
            resizeSurface(stored);
            s.zOrder.push_back(id);
        }
        paintNonClient(stored);
        if (stored.visible) invalidateWhole(stored);
        s.desktopDirty = true;
    }
    if (SendMessage(id, WM_CREATE, 0, reinterpret_cast<LPARAM>(createParam)) == -1) {
        DestroyWindow(id);
        return 0;
    }
    if (!IsWindow(id)) return 0;
    sendSize(id, SIZE_RESTORED);
    if (topLevel && (style & WS_VISIBLE) && !(style & WS_MINIMIZE)) activate(id, WA_ACTIVE);
    return id;
}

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
        exposedParent = parentAreaUnderLocked(*w, &exposed);
        w->destroyed = true;
        w->visible = false;
        wasActive = s.active == window;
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
    if (exposedParent != 0) InvalidateRect(exposedParent, &exposed, true);
    return true;
}

bool IsWindow(Hwnd window) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    return findWindow(window) != nullptr;
}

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
    case WM_CLOSE: DestroyWindow(window); return 0;
    case WM_PAINT: {
        PaintStruct paint;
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
        FillRect(static_cast<Hdc>(wParam), client, static_cast<ColorRef>(background));
        return 1;
    }
    case WM_SETTEXT: {
        Store& s = store();
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        Window* w = findWindow(window);
        if (!w) return 0;
        const char* text = reinterpret_cast<const char*>(lParam);
        w->title = text ? text : "";
        paintNonClient(*w);
        return 1;
    }
    case WM_ACTIVATE:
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
            if (!wasVisible || wasMinimized) invalidateWhole(*w);
            activateIt = topLevel && command != SW_SHOWNA && command != SW_SHOWNOACTIVATE;
            break;
        }
        if (w->visible != wasVisible || w->minimized != wasMinimized) s.desktopDirty = true;
        if (w->visible && !w->minimized) exposedParent = 0;
    }
    if (exposedParent != 0) InvalidateRect(exposedParent, &exposed, true);
    bool nowMinimized = command == SW_MINIMIZE || command == SW_SHOWMINIMIZED;
    if (nowMinimized && !wasMinimized) SendMessage(window, WM_SIZE, SIZE_MINIMIZED, 0);
    if (!nowMinimized && command != SW_HIDE && wasMinimized) sendSize(window, SIZE_RESTORED);
    if (deactivate) {
        Hwnd next = nextActivatable(window);
        activate(next, WA_ACTIVE);
    }
    if (activateIt) activate(window, WA_ACTIVE);
    wakeThread(GetWindowThreadId(window));
    return wasVisible;
}

bool IsWindowVisible(Hwnd window) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    Window* w = findWindow(window);
    return w && visibleChain(*w);
}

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
        if (!moved) exposedParent = 0;
        Layout after = layoutOf(*w);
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
    std::uint32_t style = w->style & ~(WS_VISIBLE | WS_MINIMIZE);
    if (w->visible) style |= WS_VISIBLE;
    if (w->minimized) style |= WS_MINIMIZE;
    return style;
}

bool SetWindowText(Hwnd window, const char* text) {
    if (!IsWindow(window)) return false;
    return SendMessage(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) != 0;
}

std::string GetWindowText(Hwnd window) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    Window* w = findWindow(window);
    return w ? w->title : std::string();
}

Hwnd SetActiveWindow(Hwnd window) {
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
        old = s.focus;
        if (old == window) return old;
        s.focus = window;
    }
    if (old != 0) SendMessage(old, WM_KILLFOCUS, window, 0);
    if (window != 0) SendMessage(window, WM_SETFOCUS, old, 0);
    return old;
}

Hwnd GetFocus() {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    return s.focus;
}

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

// ---- messages ------------------------------------------------------------------------------------

bool PostMessage(Hwnd window, unsigned message, WPARAM wParam, LPARAM lParam) {
    Msg posted{window, message, wParam, lParam, msClock()};
    if (window == 0) return postTo(*ownQueue(), posted, false);
    ThreadId owner = GetWindowThreadId(window);
    if (owner == 0) return false;
    std::shared_ptr<Queue> queue = queueOf(owner);
    return queue && postTo(*queue, posted, false);
}

bool PostThreadMessage(ThreadId thread, unsigned message, WPARAM wParam, LPARAM lParam) {
    std::shared_ptr<Queue> queue = queueOf(thread);
    return queue && postTo(*queue, Msg{0, message, wParam, lParam, msClock()}, false);
}

void PostQuitMessage(int exitCode) {
    std::shared_ptr<Queue> queue = ownQueue();
    {
        std::lock_guard<std::mutex> guard(queue->lock);
        queue->quitPending = true;
        queue->quitCode = exitCode;
        ++queue->serial;
    }
    queue->wake.notify_all();
}

LRESULT SendMessage(Hwnd window, unsigned message, WPARAM wParam, LPARAM lParam) {
    ThreadId owner = GetWindowThreadId(window);
    if (owner == 0) return 0;
    if (owner == currentThreadId()) return callProc(window, message, wParam, lParam);
    std::shared_ptr<Queue> target = queueOf(owner);
    if (!target) return 0;
    std::shared_ptr<Queue> self = ownQueue();
    SentMessage sent;
    sent.msg = Msg{window, message, wParam, lParam, msClock()};
    sent.replyTo = self;
    {
        std::lock_guard<std::mutex> guard(target->lock);
        if (target->dead) return 0;
        target->sent.push_back(&sent);
        ++target->serial;
    }
    target->wake.notify_all();
    // Wait for the reply, serving what other threads send to this one meanwhile,
    // so two threads sending to each other both get through.
    std::unique_lock<std::mutex> guard(self->lock);
    while (!sent.done) {
        if (!self->sent.empty()) {
            SentMessage* inner = self->sent.front();
            self->sent.pop_front();
            guard.unlock();
            serveSent(inner);
            guard.lock();
            continue;
        }
        if (presenterOwnedHere()) {
            guard.unlock();
            presenterPump();
            guard.lock();
            if (sent.done || !self->sent.empty()) continue;
            self->wake.wait_for(guard, std::chrono::milliseconds(10));
        } else {
            self->wake.wait(guard, [&] { return sent.done || !self->sent.empty(); });
        }
    }
    return sent.result;
}

int GetMessage(Msg* message, Hwnd window, unsigned first, unsigned last) {
    if (!message) return -1;
    if (window != 0 && !IsWindow(window)) return -1;
    std::shared_ptr<Queue> queue = ownQueue();
    for (;;) {
        std::uint64_t seen = 0;
        int result = retrieve(*queue, message, window, first, last, true, &seen);
        if (result != RETRIEVE_NONE) return result;
        waitForChange(*queue, seen);
    }
}

bool PeekMessage(Msg* message, Hwnd window, unsigned first, unsigned last, unsigned removeFlags) {
    std::shared_ptr<Queue> queue = ownQueue();
    Msg scratch;
    std::uint64_t seen = 0;
    int result = retrieve(*queue, message ? message : &scratch, window, first, last, (removeFlags & PM_REMOVE) != 0, &seen);
    return result != RETRIEVE_NONE;
}

bool HasMessageQueue() { return ownQueueHolder.queue != nullptr; }

namespace {

// The character a key makes with the given modifiers (US layout), or 0.
unsigned characterOf(unsigned key, bool shift, bool control, bool capsLock) {
    if (key >= 'A' && key <= 'Z') {
        if (control) return key - 'A' + 1;
        bool upper = shift != capsLock;
        return upper ? key : key - 'A' + 'a';
    }
    if (control) {
        if (key == VK_RETURN) return '\n';
        if (key == VK_BACK) return 0x7F;
        if (key == VK_ESCAPE) return 0x1B;
        return 0;
    }
    if (key >= '0' && key <= '9') return shift ? static_cast<unsigned char>(")!@#$%^&*("[key - '0']) : key;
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

bool TranslateMessage(const Msg* message) {
    if (!message || (message->message != WM_KEYDOWN && message->message != WM_SYSKEYDOWN)) return false;
    bool shift = keyDown(keyState, VK_SHIFT);
    bool control = keyDown(keyState, VK_CONTROL);
    bool capsLock = (keyState[VK_CAPITAL].load() & 1u) != 0;
    unsigned character = characterOf(static_cast<unsigned>(message->wParam) & 0xFFu, shift, control, capsLock);
    if (character == 0) return false;
    unsigned kind = message->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    // The character is read next, ahead of anything posted after the key.
    return postTo(*ownQueue(), Msg{message->hwnd, kind, character, message->lParam, message->time}, true);
}

LRESULT DispatchMessage(const Msg* message) {
    if (!message || message->hwnd == 0) return 0;
    if (message->message == WM_PAINT) return sendPaint(message->hwnd, false);
    return callProc(message->hwnd, message->message, message->wParam, message->lParam);
}

std::int16_t GetKeyState(unsigned virtualKey) {
    std::uint8_t state = keyState[virtualKey & 0xFFu].load();
    return static_cast<std::int16_t>(((state & 0x80u) ? 0x8000u : 0u) | (state & 1u));
}

std::int16_t GetAsyncKeyState(unsigned virtualKey) {
    std::uint8_t state = asyncKeyState[virtualKey & 0xFFu].load();
    return static_cast<std::int16_t>(((state & 0x80u) ? 0x8000u : 0u) | (state & 1u));
}

// ---- invalidation --------------------------------------------------------------------------------

bool InvalidateRect(Hwnd window, const Rect* area, bool erase) {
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
        if (w->invalid)
            w->invalidArea = Rect{std::min(w->invalidArea.left, wanted.left), std::min(w->invalidArea.top, wanted.top),
                                  std::max(w->invalidArea.right, wanted.right),
                                  std::max(w->invalidArea.bottom, wanted.bottom)};
        else
            w->invalidArea = wanted;
        w->invalid = true;
        w->eraseNeeded = w->eraseNeeded || erase;
        owner = w->owner;
        // The parent paints over its children's area, so children it covers
        // are painted again after it (they come later in creation order).
        for (auto& [id, child] : s.windows)
            if (child.parent == window && (child.style & WS_CHILD) && !rectEmpty(intersect(child.rect, wanted)))
                invalidateWhole(child);
    }
    wakeThread(owner);
    return true;
}

bool ValidateRect(Hwnd window, const Rect* area) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    Window* w = findWindow(window);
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
        if (!w->invalid || !visibleChain(*w)) return true;
    }
    sendPaint(window, true);
    return true;
}

// ---- menus -------------------------------------------------------------------------------------------

namespace {

Hmenu newMenu(bool popup) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    Hmenu id = s.nextMenu++;
    s.menus[id].popup = popup;
    return id;
}

Menu* findMenuLocked(Hmenu menu) {
    auto it = store().menus.find(menu);
    return it == store().menus.end() ? nullptr : &it->second;
}

// The item with that command id in the menu or its drop-downs.
MenuItem* findItemLocked(Hmenu menu, unsigned item, unsigned flags, int depth = 0) {
    Menu* m = findMenuLocked(menu);
    if (!m || depth > 8) return nullptr;
    if (flags & MF_BYPOSITION) return item < m->items.size() ? &m->items[item] : nullptr;
    for (MenuItem& entry : m->items) {
        if (!(entry.flags & (MF_POPUP | MF_SEPARATOR)) && entry.id == item) return &entry;
        if (entry.flags & MF_POPUP)
            if (MenuItem* found = findItemLocked(entry.popup, item, flags, depth + 1)) return found;
    }
    return nullptr;
}

void repaintMenuOwnersLocked() {
    Store& s = store();
    for (auto& [id, window] : s.windows)
        if (window.menu != 0) paintNonClient(window);
    s.desktopDirty = true;
}

}  // namespace

Hmenu CreateMenu() { return newMenu(false); }
Hmenu CreatePopupMenu() { return newMenu(true); }

bool AppendMenu(Hmenu menu, unsigned flags, std::uintptr_t idOrPopup, const char* text) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    Menu* m = findMenuLocked(menu);
    if (!m) return false;
    MenuItem item;
    item.flags = flags & (MF_CHECKED | MF_GRAYED | MF_DISABLED | MF_POPUP | MF_SEPARATOR);
    if (flags & MF_POPUP) {
        Hmenu popup = static_cast<Hmenu>(idOrPopup);
        if (popup == menu || !findMenuLocked(popup)) return false;
        item.popup = popup;
    } else {
        item.id = static_cast<unsigned>(idOrPopup & 0xFFFFu);
    }
    if (!(flags & MF_SEPARATOR)) item.text = text ? text : "";
    m->items.push_back(item);
    repaintMenuOwnersLocked();
    return true;
}

int CheckMenuItem(Hmenu menu, unsigned item, unsigned flags) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    MenuItem* entry = findItemLocked(menu, item, flags);
    if (!entry) return -1;
    int previous = static_cast<int>(entry->flags & MF_CHECKED);
    if (flags & MF_CHECKED)
        entry->flags |= MF_CHECKED;
    else
        entry->flags &= ~MF_CHECKED;
    s.desktopDirty = true;
    return previous;
}

int GetMenuState(Hmenu menu, unsigned item, unsigned flags) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    MenuItem* entry = findItemLocked(menu, item, flags);
    return entry ? static_cast<int>(entry->flags) : -1;
}

Hmenu GetMenu(Hwnd window) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    Window* w = findWindow(window);
    return w ? w->menu : 0;
}

bool DestroyMenu(Hmenu menu) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    Menu* m = findMenuLocked(menu);
    if (!m) return false;
    std::vector<Hmenu> popups;
    for (MenuItem& item : m->items)
        if (item.flags & MF_POPUP) popups.push_back(item.popup);
    s.menus.erase(menu);
    for (Hmenu popup : popups) DestroyMenu(popup);
    for (auto& [id, window] : s.windows) {
        if (window.menu == menu) {
            window.menu = 0;
            paintNonClient(window);
        }
    }
    if (s.dropWindow != 0 && !findWindow(s.dropWindow)) s.dropWindow = 0;
    s.dropIndex = s.dropWindow ? s.dropIndex : -1;
    s.desktopDirty = true;
    return true;
}

bool ChooseMenuItem(Hwnd window, unsigned id) {
    {
        Store& s = store();
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        Window* w = findWindow(window);
        if (!w || w->menu == 0) return false;
        MenuItem* item = findItemLocked(w->menu, id, MF_BYCOMMAND);
        if (!item || (item->flags & (MF_GRAYED | MF_DISABLED))) return false;
    }
    return PostMessage(window, WM_COMMAND, makeLong(id, 0), 0);
}

// ---- scroll bars ---------------------------------------------------------------------------------------

bool SetScrollRange(Hwnd window, int bar, int minimum, int maximum, bool redraw) {
    if (bar != SB_HORZ && bar != SB_VERT) return false;
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    Window* w = findWindow(window);
    if (!w) return false;
    ScrollState& state = w->scroll[bar];
    state.minimum = minimum;
    state.maximum = maximum;
    state.position = std::clamp(state.position, std::min(minimum, maximum), std::max(minimum, maximum));
    if (redraw) paintNonClient(*w);
    return true;
}

bool GetScrollRange(Hwnd window, int bar, int* minimum, int* maximum) {
    if (bar != SB_HORZ && bar != SB_VERT) return false;
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    Window* w = findWindow(window);
    if (!w || !minimum || !maximum) return false;
    *minimum = w->scroll[bar].minimum;
    *maximum = w->scroll[bar].maximum;
    return true;
}

int SetScrollPos(Hwnd window, int bar, int position, bool redraw) {
    if (bar != SB_HORZ && bar != SB_VERT) return 0;
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    Window* w = findWindow(window);
    if (!w) return 0;
    ScrollState& state = w->scroll[bar];
    int previous = state.position;
    state.position = std::clamp(position, std::min(state.minimum, state.maximum), std::max(state.minimum, state.maximum));
    if (redraw) paintNonClient(*w);
    return previous;
}

int GetScrollPos(Hwnd window, int bar) {
    if (bar != SB_HORZ && bar != SB_VERT) return 0;
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    Window* w = findWindow(window);
    return w ? w->scroll[bar].position : 0;
}

// ---- input ---------------------------------------------------------------------------------------------

namespace {

constexpr std::uint32_t DOUBLE_CLICK_MS = 500;
constexpr int DOUBLE_CLICK_DISTANCE = 4;

// Whether a button release belongs to a press the menus or scroll bars took.
bool swallowNextUp = false;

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
    Store& s = store();
    for (auto it = s.zOrder.rbegin(); it != s.zOrder.rend(); ++it) {
        Window* top = findWindow(*it);
        if (!top || !top->visible || top->minimized || top->destroyed || !rectContains(top->rect, x, y)) continue;
        Window* current = top;
        // Descend into the children that contain the point; the newest child is on top.
        for (int depth = 0; depth < 64; ++depth) {
            Rect client = clientOnDesktop(*current);
            if (!rectContains(client, x, y)) {
                *inClient = false;
                return current->id;
            }
            Window* hit = nullptr;
            for (auto& [id, child] : s.windows) {
                if (child.parent != current->id || !(child.style & WS_CHILD) || !child.visible || child.destroyed)
                    continue;
                Rect r{client.left + child.rect.left, client.top + child.rect.top, client.left + child.rect.right,
                       client.top + child.rect.bottom};
                if (rectContains(r, x, y)) hit = &child;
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
    return 0;
}

LPARAM clientPoint(Hwnd window, int x, int y) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    Window* w = findWindow(window);
    if (!w) return 0;
    Rect client = clientOnDesktop(*w);
    return static_cast<LPARAM>(makeLong(static_cast<unsigned>(x - client.left), static_cast<unsigned>(y - client.top)));
}

void postScroll(Hwnd window, int bar, unsigned code, int position) {
    PostMessage(window, bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL,
                makeLong(code, static_cast<unsigned>(position)), 0);
}

// A press on a window's frame: menu bar titles open their drop-down, scroll
// bar parts scroll. Returns true when it took the press.
bool pressNonClient(Hwnd id, int x, int y) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    Window* w = findWindow(id);
    if (!w) return false;
    std::vector<Rect> titles = menuBarItems(*w);
    for (std::size_t i = 0; i < titles.size(); ++i) {
        if (rectContains(titles[i], x, y)) {
            s.dropWindow = id;
            s.dropIndex = static_cast<int>(i);
            s.desktopDirty = true;
            return true;
        }
    }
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
        bool before = bar == SB_VERT ? localY < thumb.top : localX < thumb.left;
        if (rectContains(lineUp, localX, localY))
            postScroll(id, bar, SB_LINEUP, 0);
        else if (rectContains(lineDown, localX, localY))
            postScroll(id, bar, SB_LINEDOWN, 0);
        else if (!rectEmpty(thumb) && rectContains(thumb, localX, localY)) {
            s.dragWindow = id;
            s.dragBar = bar;
        } else if (!rectEmpty(thumb))
            postScroll(id, bar, before ? SB_PAGEUP : SB_PAGEDOWN, 0);
        return true;
    }
    return false;
}

// A press while a drop-down is open: an item sends its command, another title
// switches the drop-down, anything else closes it.
void pressWithDropDown(int x, int y) {
    Store& s = store();
    Hwnd target = 0;
    unsigned command = 0;
    {
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        Window* w = findWindow(s.dropWindow);
        if (!w) {
            s.dropWindow = 0;
            s.dropIndex = -1;
            return;
        }
        std::vector<Rect> titles = menuBarItems(*w);
        for (std::size_t i = 0; i < titles.size(); ++i) {
            if (rectContains(titles[i], x, y)) {
                s.dropIndex = static_cast<int>(i) == s.dropIndex ? -1 : static_cast<int>(i);
                if (s.dropIndex < 0) s.dropWindow = 0;
                s.desktopDirty = true;
                return;
            }
        }
        std::vector<Rect> items;
        Rect box = dropDownRect(*w, s.dropIndex, &items);
        if (rectContains(box, x, y)) {
            Menu* bar = findMenuLocked(w->menu);
            Menu* popup = nullptr;
            if (bar && s.dropIndex >= 0 && static_cast<std::size_t>(s.dropIndex) < bar->items.size())
                popup = findMenuLocked(bar->items[static_cast<std::size_t>(s.dropIndex)].popup);
            for (std::size_t i = 0; popup && i < items.size() && i < popup->items.size(); ++i) {
                const MenuItem& item = popup->items[i];
                if (rectContains(items[i], x, y) && !(item.flags & (MF_SEPARATOR | MF_POPUP | MF_GRAYED | MF_DISABLED))) {
                    target = w->id;
                    command = item.id;
                }
            }
            if (target == 0) return;  // a separator or a disabled item keeps the drop-down open
        }
        s.dropWindow = 0;
        s.dropIndex = -1;
        s.desktopDirty = true;
    }
    if (target != 0) PostMessage(target, WM_COMMAND, makeLong(command, 0), 0);
}

void routeKey(const InputEvent& event, bool down) {
    unsigned key = event.virtualKey & 0xFFu;
    if (down && key == VK_ESCAPE) {
        Store& s = store();
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        if (s.dropWindow != 0) {
            s.dropWindow = 0;
            s.dropIndex = -1;
            s.desktopDirty = true;
            return;
        }
    }
    noteKey(asyncKeyState, key, down);
    bool alt = keyDown(asyncKeyState, VK_MENU);
    bool control = keyDown(asyncKeyState, VK_CONTROL);
    // Keys with Alt (but not Ctrl+Alt), Alt itself and F10 are system keys.
    bool system = key == VK_MENU || key == VK_F1 + 9 || (alt && !control);
    unsigned message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    std::uint32_t lParam = 1u | ((event.scanCode & 0xFFu) << 16);
    if (event.extended) lParam |= KF_EXTENDED_BIT;
    if (alt) lParam |= KF_ALTDOWN_BIT;
    if (!down) lParam |= KF_REPEAT_BIT | KF_UP_BIT;
    if (down && event.repeat) lParam |= KF_REPEAT_BIT;
    Hwnd target = 0;
    {
        Store& s = store();
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        target = s.active;
        if (s.focus != 0 && (s.active == 0 || isSelfOrDescendant(s.focus, s.active))) target = s.focus;
    }
    if (target != 0) {
        ThreadId owner = GetWindowThreadId(target);
        std::shared_ptr<Queue> queue = queueOf(owner);
        if (queue) postTo(*queue, Msg{target, message, key, static_cast<LPARAM>(lParam), event.time}, false);
    }
}

void routeMouse(const InputEvent& event) {
    Store& s = store();
    if (event.kind == InputKind::ButtonDown || event.kind == InputKind::ButtonUp) {
        static constexpr unsigned buttonKeys[3] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
        noteKey(asyncKeyState, buttonKeys[std::clamp(event.button, 0, 2)], event.kind == InputKind::ButtonDown);
    }
    Hwnd dragWindow = 0;
    int dragBar = SB_VERT;
    bool dropOpen = false;
    {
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
                return;
            }
            int originX = 0;
            int originY = 0;
            Window* top = topLevelOf(*w, &originX, &originY);
            Layout layout = layoutOf(*w);
            const Rect& area = dragBar == SB_VERT ? layout.vscroll : layout.hscroll;
            int coordinate = dragBar == SB_VERT ? event.y - top->rect.top - originY : event.x - top->rect.left - originX;
            position = scrollPositionAt(area, dragBar == SB_VERT, w->scroll[dragBar], coordinate);
            if (event.kind == InputKind::ButtonUp) s.dragWindow = 0;
        }
        if (event.kind == InputKind::MouseMove) {
            postScroll(dragWindow, dragBar, SB_THUMBTRACK, position);
        } else {
            postScroll(dragWindow, dragBar, SB_THUMBPOSITION, position);
            postScroll(dragWindow, dragBar, SB_ENDSCROLL, 0);
            swallowNextUp = false;
        }
        return;
    }
    if (dropOpen) {
        if (event.kind == InputKind::ButtonDown) {
            pressWithDropDown(event.x, event.y);
            swallowNextUp = true;
        }
        return;
    }
    if (event.kind == InputKind::ButtonUp && swallowNextUp) {
        swallowNextUp = false;
        return;
    }
    Hwnd target = 0;
    bool inClient = true;
    Hwnd topLevel = 0;
    std::uint32_t classStyle = 0;
    {
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        if (s.capture != 0 && findWindow(s.capture)) {
            target = s.capture;
        } else {
            target = windowAtLocked(event.x, event.y, &inClient);
        }
        if (Window* w = findWindow(target)) {
            int x = 0;
            int y = 0;
            topLevel = topLevelOf(*w, &x, &y)->id;
            classStyle = w->classStyle;
        }
    }
    if (target == 0) return;
    if (event.kind == InputKind::ButtonDown && topLevel != GetActiveWindow()) activate(topLevel, WA_CLICKACTIVE);
    if (!inClient) {
        if (event.kind == InputKind::ButtonDown && pressNonClient(target, event.x, event.y)) swallowNextUp = true;
        return;
    }
    unsigned message = WM_MOUSEMOVE;
    int button = std::clamp(event.button, 0, 2);
    if (event.kind == InputKind::ButtonDown) {
        static constexpr unsigned downs[3] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
        static constexpr unsigned doubles[3] = {WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK};
        message = downs[button];
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        bool isDouble = (classStyle & CS_DBLCLKS) && s.lastClickWindow == target && s.lastClickButton == button &&
                        event.time - s.lastClickTime <= DOUBLE_CLICK_MS &&
                        std::abs(event.x - s.lastClickX) <= DOUBLE_CLICK_DISTANCE &&
                        std::abs(event.y - s.lastClickY) <= DOUBLE_CLICK_DISTANCE;
        if (isDouble) {
            message = doubles[button];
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
    PostMessage(target, message, mouseKeyFlags(), clientPoint(target, event.x, event.y));
}

}  // namespace

void postInputEvent(const InputEvent& event) {
    switch (event.kind) {
    case InputKind::KeyDown: routeKey(event, true); break;
    case InputKind::KeyUp: routeKey(event, false); break;
    case InputKind::MouseMove:
    case InputKind::ButtonDown:
    case InputKind::ButtonUp: routeMouse(event); break;
    case InputKind::Close: {
        Hwnd target = GetActiveWindow();
        if (target == 0) target = nextActivatable(0);
        if (target != 0) PostMessage(target, WM_CLOSE, 0, 0);
        break;
    }
    case InputKind::FocusGained:
    case InputKind::FocusLost: {
        std::vector<Hwnd> topLevels;
        {
            Store& s = store();
            std::lock_guard<std::recursive_mutex> guard(s.lock);
            topLevels = s.zOrder;
        }
        for (Hwnd window : topLevels) PostMessage(window, WM_ACTIVATEAPP, event.kind == InputKind::FocusGained ? 1 : 0, 0);
        break;
    }
    }
}

// ---- reset -------------------------------------------------------------------------------------------------

void resetWindowSystem() {
    {
        Store& s = store();
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        s.windows.clear();
        s.classes.clear();
        addBuiltInClasses(s);
        s.menus.clear();
        s.zOrder.clear();
        s.active = s.focus = s.capture = 0;
        s.dropWindow = 0;
        s.dropIndex = -1;
        s.dragWindow = 0;
        s.lastClickWindow = 0;
        s.desktopDirty = true;
        resetPainting();
    }
    swallowNextUp = false;
    defaultCascade = 0;
    for (auto& key : keyState) key.store(0);
    for (auto& key : asyncKeyState) key.store(0);
    std::vector<std::shared_ptr<Queue>> queues;
    {
        std::lock_guard<std::mutex> guard(registry().lock);
        for (auto& [thread, queue] : registry().queues) queues.push_back(queue);
    }
    for (auto& queue : queues) {
        std::deque<SentMessage*> pending;
        {
            std::lock_guard<std::mutex> guard(queue->lock);
            queue->posted.clear();
            queue->quitPending = false;
            pending.swap(queue->sent);
            ++queue->serial;
        }
        for (SentMessage* sent : pending) reply(sent, 0);
    }
}

}  // namespace plat
