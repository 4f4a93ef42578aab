// The per-thread message queues: posting, sending across threads and waiting
// for the reply, retrieving (sent messages first, then posted ones, the quit
// flag and windows to paint), dispatching, and calling window procedures.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

#include "platform/window.h"
#include "platform/window_internal.h"

namespace plat {

namespace detail {

namespace {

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

}  // namespace

void wakeThread(ThreadId thread) {
    std::shared_ptr<Queue> queue = queueOf(thread);
    if (!queue) return;
    {
        std::lock_guard<std::mutex> guard(queue->lock);
        ++queue->serial;
    }
    queue->wake.notify_all();
}

LRESULT callProc(Hwnd window, unsigned message, WPARAM wParam, LPARAM lParam) {
    WndProc proc = nullptr;
    {
        Store& s = store();
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        Window* w = findWindow(window);
        if (!w) return 0;
        proc = w->proc;
        traceCall(window, message, wParam, lParam);
    }
    return proc ? proc(window, message, wParam, lParam) : 0;
}

namespace {

std::uint32_t paintsBegunOf(Hwnd window) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    Window* w = findWindow(window);
    return w ? w->paintsBegun : 0;
}

}  // namespace

// Runs WM_PAINT and validates the window only when the procedure did not
// start painting: an area invalidated while it painted (by another thread,
// or by the procedure itself) stays to be painted next.
LRESULT sendPaint(Hwnd window, bool send) {
    std::uint32_t before = paintsBegunOf(window);
    LRESULT result = send ? SendMessage(window, WM_PAINT, 0, 0) : callProc(window, WM_PAINT, 0, 0);
    if (paintsBegunOf(window) == before) ValidateRect(window, nullptr);
    return result;
}

namespace {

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

bool rangeAdmits(unsigned message, unsigned first, unsigned last) {
    return (first == 0 && last == 0) || (message >= first && message <= last);
}

bool matches(const Msg& message, Hwnd filter, unsigned first, unsigned last) {
    if (!rangeAdmits(message.message, first, last)) return false;
    return filter == 0 || isSelfOrDescendant(message.hwnd, filter);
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

// A due timer of the thread's windows becomes WM_TIMER and starts its next interval.
bool findTimer(ThreadId thread, Hwnd filter, unsigned first, unsigned last, Msg* out) {
    if (!rangeAdmits(WM_TIMER, first, last)) return false;
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    std::uint32_t now = msClock();
    for (Timer& timer : s.timers) {
        Window* w = findWindow(timer.window);
        if (!w || w->owner != thread || static_cast<std::int32_t>(now - timer.due) < 0) continue;
        if (filter != 0 && !isSelfOrDescendant(timer.window, filter)) continue;
        timer.due = now + timer.interval;
        *out = Msg{timer.window, WM_TIMER, timer.id, 0, now};
        return true;
    }
    return false;
}

// Milliseconds until the thread's next timer is due (0: due now), or -1 when it has none.
long untilNextTimer(ThreadId thread) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    std::uint32_t now = msClock();
    long best = -1;
    for (const Timer& timer : s.timers) {
        Window* w = findWindow(timer.window);
        if (!w || w->owner != thread) continue;
        std::int32_t left = static_cast<std::int32_t>(timer.due - now);
        long wait = left < 0 ? 0 : left;
        if (best < 0 || wait < best) best = wait;
    }
    return best;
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
            // The window learns where the pointer is before each mouse
            // message, so it can set the cursor (or take the capture).
            if (remove && out->hwnd != 0 && out->message >= WM_MOUSEMOVE && out->message <= WM_MBUTTONDBLCLK)
                callProc(out->hwnd, WM_SETCURSOR, out->hwnd, static_cast<LPARAM>(makeLong(HTCLIENT, out->message)));
            return out->message == WM_QUIT ? 0 : 1;
        }
        if (findPaint(queue.thread, filter, first, last, out)) return 1;
        if (findTimer(queue.thread, filter, first, last, out)) return 1;
        return RETRIEVE_NONE;
    }
}

// Waits until the queue's serial moves past seen; the presenter's thread wakes
// every 10 ms to pump the display.
void waitForChange(Queue& queue, std::uint64_t seen) {
    long timer = untilNextTimer(queue.thread);
    std::unique_lock<std::mutex> guard(queue.lock);
    if (queue.serial != seen || !queue.sent.empty()) return;
    auto changed = [&] { return queue.serial != seen || !queue.sent.empty(); };
    if (presenterOwnedHere())
        queue.wake.wait_for(guard, std::chrono::milliseconds(timer >= 0 ? std::min(timer, 10L) : 10L));
    else if (timer >= 0)
        queue.wake.wait_for(guard, std::chrono::milliseconds(timer), changed);
    else
        queue.wake.wait(guard, changed);
}

// Whether a message posted behind last merges into it: a pointer that keeps
// moving leaves one move waiting, carrying the latest position and buttons,
// and a window asked again and again to paint paints once. Only the message
// waiting last merges, so a move never overtakes a click posted after it.
bool mergesInto(const Msg& last, const Msg& message) {
    return last.hwnd == message.hwnd && last.message == message.message &&
           (message.message == WM_MOUSEMOVE || message.message == WM_PAINT);
}

bool postTo(Queue& queue, const Msg& message, bool atFront) {
    {
        std::lock_guard<std::mutex> guard(queue.lock);
        if (queue.dead) return false;
        if (!atFront && !queue.posted.empty() && mergesInto(queue.posted.back(), message)) {
            queue.posted.back() = message;
        } else {
            if (queue.posted.size() >= MESSAGE_QUEUE_CAPACITY) return false;
            if (atFront)
                queue.posted.push_front(message);
            else
                queue.posted.push_back(message);
        }
        ++queue.serial;
    }
    queue.wake.notify_all();
    return true;
}

}  // namespace

bool postToThread(ThreadId thread, const Msg& message, bool atFront) {
    std::shared_ptr<Queue> queue = queueOf(thread);
    return queue && postTo(*queue, message, atFront);
}

bool postToOwnQueue(const Msg& message, bool atFront) { return postTo(*ownQueue(), message, atFront); }

void ensureOwnQueue() { ownQueue(); }

bool threadHasQueue(ThreadId thread) { return queueOf(thread) != nullptr; }

void resetQueues() {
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

}  // namespace detail

using namespace detail;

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

std::uintptr_t SetTimer(Hwnd window, std::uintptr_t id, std::uint32_t intervalMs) {
    ThreadId owner = 0;
    {
        Store& s = store();
        std::lock_guard<std::recursive_mutex> guard(s.lock);
        Window* w = findWindow(window);
        if (!w) return 0;
        owner = w->owner;
        std::uint32_t interval = std::max(intervalMs, TIMER_MINIMUM_MS);
        Timer timer{window, id, interval, msClock() + interval};
        auto it = std::find_if(s.timers.begin(), s.timers.end(),
                               [&](const Timer& t) { return t.window == window && t.id == id; });
        if (it != s.timers.end())
            *it = timer;
        else
            s.timers.push_back(timer);
    }
    wakeThread(owner);  // its wait must learn the new deadline
    return id;
}

bool KillTimer(Hwnd window, std::uintptr_t id) {
    Store& s = store();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    auto it = std::find_if(s.timers.begin(), s.timers.end(), [&](const Timer& t) { return t.window == window && t.id == id; });
    if (it == s.timers.end()) return false;
    s.timers.erase(it);
    return true;
}

LRESULT DispatchMessage(const Msg* message) {
    if (!message || message->hwnd == 0) return 0;
    if (message->message == WM_PAINT) return sendPaint(message->hwnd, false);
    return callProc(message->hwnd, message->message, message->wParam, message->lParam);
}

}  // namespace plat
