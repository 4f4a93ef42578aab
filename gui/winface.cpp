#include "gui/winface.h"

#include <atomic>
#include <new>

#include "core/fatal.h"

namespace {

// The shared request semaphore's handle; null before the first request and
// after CloseRequestSemaphore. Game thread (creation), exit path (closing).
plat::Semaphore* requestSemaphore = nullptr;
// A closed semaphore is kept here, never destroyed while the process lives:
// the exit stack may close the channel on the window thread while the game
// thread still waits in a request, and destroying the wait it sleeps in would
// block the exit for good (or free memory under it).
plat::Semaphore* retiredSemaphore = nullptr;
bool semaphoreCreated = false;
std::atomic<bool> semaphoreClosed{false};
int semaphoreCloses = 0;

// The hidden request window and the thread that owns it; written once by the
// window thread, read by any thread that asks which thread it is on.
std::atomic<plat::Hwnd> requestWindow{0};
std::atomic<plat::ThreadId> windowThreadId{0};

// Dispatch table indexed by kind (entry 0 unused). Atomic so that an owner may
// install its handler while the window thread is already pumping.
std::atomic<WindowRequestHandler> requestHandlers[WINDOW_REQUEST_TABLE_SIZE];

bool isDispatchedKind(int kind) { return kind >= WINDOW_REQUEST_FIRST_KIND && kind <= WINDOW_REQUEST_LAST_KIND; }

}  // namespace

std::uint32_t PostWindowRequest(std::uint16_t message, std::uint32_t direct, WindowRequest* block) {
    // After shut-down closed the semaphore there is nothing left to wait on.
    if (semaphoreClosed) return WINDOW_REQUEST_NOT_QUEUED;
    if (!semaphoreCreated) {
        requestSemaphore = new (std::nothrow) plat::Semaphore(REQUEST_SEMAPHORE_INITIAL, REQUEST_SEMAPHORE_MAXIMUM);
        if (!requestSemaphore) {
            FatalError("Failed to create semaphore.");
            return WINDOW_REQUEST_NOT_QUEUED;  // only when the fatal path is already running
        }
        AddExitFunction(CloseRequestSemaphore);
        semaphoreCreated = true;
    }
    // The wait uses this copy: closing at exit on another thread clears the shared handle.
    plat::Semaphore* semaphore = requestSemaphore;
    block->completion = &requestSemaphore;
    // A post that fails queued nothing, so no handler will ever complete it:
    // return instead of waiting for good. Window 0 would post to this thread's
    // own queue, which nobody serves while it waits.
    if (!PostToRequestWindow(message, direct, reinterpret_cast<plat::LPARAM>(block))) {
        block->completion = nullptr;
        return WINDOW_REQUEST_NOT_QUEUED;
    }
    semaphore->wait();
    block->completion = nullptr;
    return WINDOW_REQUEST_DONE;
}

bool PostToRequestWindow(unsigned message, plat::WPARAM wParam, plat::LPARAM lParam) {
    plat::Hwnd target = requestWindow.load(std::memory_order_acquire);
    return target != 0 && plat::PostMessage(target, message, wParam, lParam);
}

void CompleteWindowRequest(WindowRequest* block) {
    if (block->completion && *block->completion) (*block->completion)->release(1);
}

void DispatchWindowRequest(plat::Hwnd, unsigned message, plat::WPARAM wParam, plat::LPARAM lParam) {
    if (message < WINDOW_REQUEST_BASE) return;
    int kind = static_cast<int>(message - WINDOW_REQUEST_BASE);
    if (!isDispatchedKind(kind)) return;
    WindowRequestHandler handler = requestHandlers[kind].load(std::memory_order_acquire);
    if (!handler) return;
    handler(reinterpret_cast<WindowRequest*>(lParam), static_cast<std::uint32_t>(wParam));
}

void CloseRequestSemaphore() {
    if (semaphoreClosed) return;
    if (requestSemaphore) {
        retiredSemaphore = requestSemaphore;
        requestSemaphore = nullptr;
        ++semaphoreCloses;
    }
    semaphoreClosed = true;
}

bool SetWindowRequestHandler(int kind, WindowRequestHandler handler) {
    if (!isDispatchedKind(kind)) return false;
    requestHandlers[kind].store(handler, std::memory_order_release);
    return true;
}

WindowRequestHandler GetWindowRequestHandler(int kind) {
    if (!isDispatchedKind(kind)) return nullptr;
    return requestHandlers[kind].load(std::memory_order_acquire);
}

void SetRequestWindow(plat::Hwnd window, plat::ThreadId windowThread) {
    requestWindow.store(window, std::memory_order_release);
    windowThreadId.store(windowThread, std::memory_order_release);
}

plat::Hwnd GetRequestWindow() { return requestWindow.load(std::memory_order_acquire); }

plat::ThreadId GetWindowThreadId() { return windowThreadId.load(std::memory_order_acquire); }

bool OnWindowThread() {
    plat::ThreadId windowThread = windowThreadId.load(std::memory_order_acquire);
    return windowThread != 0 && windowThread == plat::currentThreadId();
}

bool RunWindowRequestDirect(int kind, std::uint32_t direct, WindowRequest* block) {
    WindowRequestHandler handler = GetWindowRequestHandler(kind);
    if (!handler) return false;
    block->completion = nullptr;
    handler(block, direct);
    return true;
}

std::uint32_t RunWindowRequestAnyThread(int kind, std::uint32_t direct, WindowRequest* block) {
    if (!isDispatchedKind(kind)) return WINDOW_REQUEST_NOT_QUEUED;
    if (OnWindowThread())
        return RunWindowRequestDirect(kind, direct, block) ? WINDOW_REQUEST_DONE : WINDOW_REQUEST_NOT_QUEUED;
    return PostWindowRequest(static_cast<std::uint16_t>(WINDOW_REQUEST_BASE + kind), direct, block);
}

RequestChannelState GetRequestChannelState() {
    return RequestChannelState{requestSemaphore, semaphoreCreated, semaphoreClosed, semaphoreCloses};
}

void ResetWindowRequestChannel() {
    delete requestSemaphore;
    requestSemaphore = nullptr;
    delete retiredSemaphore;
    retiredSemaphore = nullptr;
    semaphoreCreated = false;
    semaphoreClosed = false;
    semaphoreCloses = 0;
    SetRequestWindow(0, 0);
    for (auto& handler : requestHandlers) handler.store(nullptr, std::memory_order_release);
}
