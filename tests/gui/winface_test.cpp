#include "gui/winface.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "core/fatal.h"
#include "platform/system.h"
#include "platform/window.h"

namespace {

// A thread message (not a window request) that ends the test window thread's loop.
constexpr unsigned STOP_THREAD = plat::WM_APP + 0x200;

// The window thread as the game runs it: a hidden popup STATIC window whose
// procedure hands every message to DispatchWindowRequest, then a message loop.
class WindowThread {
public:
    WindowThread() {
        thread_ = std::thread([this] { run(); });
        started_.wait();
    }
    ~WindowThread() { stop(); }
    WindowThread(const WindowThread&) = delete;
    WindowThread& operator=(const WindowThread&) = delete;

    void stop() {
        if (!thread_.joinable()) return;
        plat::PostThreadMessage(id_, STOP_THREAD, 0, 0);
        thread_.join();
    }
    plat::ThreadId id() const { return id_; }
    plat::Hwnd window() const { return window_; }

private:
    static plat::LRESULT requestWindowProc(plat::Hwnd window, unsigned message, plat::WPARAM wParam,
                                           plat::LPARAM lParam) {
        DispatchWindowRequest(window, message, wParam, lParam);
        return 0;
    }

    void run() {
        window_ = plat::CreateWindow("STATIC", "", plat::WS_POPUP, 0, 0, 0, 0, 0, 0);
        plat::SetWindowProc(window_, requestWindowProc);
        id_ = plat::currentThreadId();
        SetRequestWindow(window_, id_);
        started_.set();
        plat::Msg message;
        while (plat::GetMessage(&message, 0, 0, 0) == 1) {
            if (message.hwnd == 0 && message.message == STOP_THREAD) break;
            plat::TranslateMessage(&message);
            plat::DispatchMessage(&message);
        }
        plat::DestroyWindow(window_);
    }

    std::thread thread_;
    plat::Event started_;
    plat::ThreadId id_ = 0;
    plat::Hwnd window_ = 0;
};

// An operation's block: the request head, then its arguments and results.
struct SumRequest {
    WindowRequest request;
    int a = 0;
    int b = 0;
    int sum = 0;
    plat::ThreadId ranOn = 0;
    bool hadCompletion = false;
    int runs = 0;
};

void sumHandler(WindowRequest* block, std::uint32_t direct) {
    auto* sum = reinterpret_cast<SumRequest*>(block);
    sum->sum = sum->a + sum->b + static_cast<int>(direct);
    sum->ranOn = plat::currentThreadId();
    sum->hadCompletion = block->completion != nullptr;
    ++sum->runs;
    CompleteWindowRequest(block);
}

// Runs a second request from inside a handler, as the operations reachable from
// both threads do: on the window thread it must take the direct path.
struct NestedRequest {
    WindowRequest request;
    SumRequest* inner = nullptr;
    bool innerOnWindowThread = false;
    std::uint32_t innerResult = 0;
};

void nestedHandler(WindowRequest* block, std::uint32_t) {
    auto* nested = reinterpret_cast<NestedRequest*>(block);
    nested->innerOnWindowThread = OnWindowThread();
    nested->innerResult = RunWindowRequestAnyThread(WindowRequestKind(KBT_ADDTEXT), 5, &nested->inner->request);
    CompleteWindowRequest(block);
}

class WindowRequestChannel : public ::testing::Test {
protected:
    void SetUp() override {
        plat::resetWindowSystem();
        ResetWindowRequestChannel();
        SetWindowRequestHandler(WindowRequestKind(KBT_ADDTEXT), sumHandler);
    }
    void TearDown() override {
        ResetWindowRequestChannel();
        plat::resetWindowSystem();
    }
};

TEST_F(WindowRequestChannel, FirstRequestCreatesTheSemaphoreAndLaterOnesReuseIt) {
    WindowThread windowThread;
    RequestChannelState before = GetRequestChannelState();
    EXPECT_EQ(before.semaphore, nullptr);
    EXPECT_FALSE(before.created);
    int exitFunctions = ExitFunctionCount();

    SumRequest first;
    first.a = 2;
    first.b = 3;
    EXPECT_EQ(PostWindowRequest(KBT_ADDTEXT, 10, &first.request), WINDOW_REQUEST_DONE);
    EXPECT_EQ(first.sum, 15) << "the requester must resume with the handler's result";
    EXPECT_EQ(first.ranOn, windowThread.id()) << "the handler must run on the window thread";
    EXPECT_TRUE(first.hadCompletion);
    EXPECT_EQ(first.request.completion, nullptr) << "the completion reference is cleared after the wait";

    RequestChannelState created = GetRequestChannelState();
    ASSERT_NE(created.semaphore, nullptr);
    EXPECT_TRUE(created.created);
    EXPECT_EQ(created.semaphore->count(), 0);
    EXPECT_EQ(ExitFunctionCount(), exitFunctions + 1) << "closing must be registered at exit once";

    // The block may be reused once the call has returned.
    first.a = 7;
    EXPECT_EQ(PostWindowRequest(KBT_ADDTEXT, 1, &first.request), WINDOW_REQUEST_DONE);
    EXPECT_EQ(first.sum, 11);
    EXPECT_EQ(first.runs, 2);
    RequestChannelState reused = GetRequestChannelState();
    EXPECT_EQ(reused.semaphore, created.semaphore);
    EXPECT_EQ(reused.semaphore->count(), 0);
    EXPECT_EQ(ExitFunctionCount(), exitFunctions + 1);
}

TEST_F(WindowRequestChannel, DirectRunOnTheWindowThreadReleasesNothing) {
    SetWindowRequestHandler(WindowRequestKind(KBT_SETDEACTIVATEMODE), nestedHandler);
    WindowThread windowThread;
    EXPECT_FALSE(OnWindowThread());

    SumRequest create;
    ASSERT_EQ(PostWindowRequest(KBT_ADDTEXT, 0, &create.request), WINDOW_REQUEST_DONE);

    SumRequest inner;
    inner.a = 1;
    inner.b = 1;
    // A stale reference left in a reused block must not survive a direct run.
    plat::Semaphore* staleHandle = GetRequestChannelState().semaphore;
    inner.request.completion = &staleHandle;
    NestedRequest outer;
    outer.inner = &inner;
    ASSERT_EQ(PostWindowRequest(KBT_SETDEACTIVATEMODE, 0, &outer.request), WINDOW_REQUEST_DONE);

    EXPECT_TRUE(outer.innerOnWindowThread);
    EXPECT_EQ(outer.innerResult, WINDOW_REQUEST_DONE);
    EXPECT_EQ(inner.runs, 1);
    EXPECT_EQ(inner.sum, 7);
    EXPECT_EQ(inner.ranOn, windowThread.id());
    EXPECT_FALSE(inner.hadCompletion) << "a direct run must have a null completion reference";
    EXPECT_EQ(GetRequestChannelState().semaphore->count(), 0) << "a direct run must release nothing";

    // From the game thread the same call posts and waits.
    SumRequest posted;
    EXPECT_EQ(RunWindowRequestAnyThread(WindowRequestKind(KBT_ADDTEXT), 4, &posted.request), WINDOW_REQUEST_DONE);
    EXPECT_TRUE(posted.hadCompletion);
    EXPECT_EQ(posted.ranOn, windowThread.id());
    EXPECT_EQ(GetRequestChannelState().semaphore->count(), 0);
}

std::vector<int> dispatchedKinds;

void recordKindOne(WindowRequest*, std::uint32_t) { dispatchedKinds.push_back(1); }
void recordKindLast(WindowRequest*, std::uint32_t) { dispatchedKinds.push_back(140); }

TEST_F(WindowRequestChannel, OnlyKindsOneTo140WithAHandlerAreDispatched) {
    EXPECT_FALSE(SetWindowRequestHandler(0, recordKindOne));
    EXPECT_FALSE(SetWindowRequestHandler(141, recordKindOne));
    EXPECT_TRUE(SetWindowRequestHandler(1, recordKindOne));
    EXPECT_TRUE(SetWindowRequestHandler(140, recordKindLast));
    EXPECT_EQ(GetWindowRequestHandler(0), nullptr);
    EXPECT_EQ(GetWindowRequestHandler(141), nullptr);

    struct Case {
        unsigned message;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {0x8000, {}},       // KBT_GETMSG is not a dispatched kind
        {0x8001, {1}},
        {0x808C, {140}},
        {0x808D, {}},       // first number past the table
        {0x8100, {}},       // KBT_LASTMSG
        {0x8002, {}},       // a dispatched kind with no handler
        {0x0401, {}},       // an ordinary window message
        {0x18001, {}},      // does not alias kind 1
    };
    WindowRequest block;
    for (const Case& c : cases) {
        dispatchedKinds.clear();
        DispatchWindowRequest(0, c.message, 0, reinterpret_cast<plat::LPARAM>(&block));
        EXPECT_EQ(dispatchedKinds, c.expected) << "message 0x" << std::hex << c.message;
    }
}

TEST_F(WindowRequestChannel, UnservedKindReachingTheWindowThreadIsIgnored) {
    WindowThread windowThread;
    SumRequest stray;
    ASSERT_TRUE(plat::PostMessage(windowThread.window(), KBT_ADDMENU, 0, reinterpret_cast<plat::LPARAM>(&stray)));
    SumRequest served;
    served.a = 4;
    EXPECT_EQ(PostWindowRequest(KBT_ADDTEXT, 0, &served.request), WINDOW_REQUEST_DONE);
    EXPECT_EQ(served.sum, 4);
    EXPECT_EQ(stray.runs, 0);
    EXPECT_EQ(GetRequestChannelState().semaphore->count(), 0);
}

TEST_F(WindowRequestChannel, CloseClosesOnceWhenRunTwiceAndLaterRequestsAreNotQueued) {
    WindowThread windowThread;
    SumRequest request;
    ASSERT_EQ(PostWindowRequest(KBT_ADDTEXT, 0, &request.request), WINDOW_REQUEST_DONE);

    CloseRequestSemaphore();
    CloseRequestSemaphore();
    RequestChannelState closed = GetRequestChannelState();
    EXPECT_EQ(closed.closes, 1);
    EXPECT_TRUE(closed.closed);
    EXPECT_EQ(closed.semaphore, nullptr);

    EXPECT_EQ(PostWindowRequest(KBT_ADDTEXT, 0, &request.request), WINDOW_REQUEST_NOT_QUEUED);
    EXPECT_EQ(request.runs, 1);
    EXPECT_EQ(GetRequestChannelState().closes, 1) << "a request after shut-down must not reopen the channel";
}

TEST_F(WindowRequestChannel, FailedPostReturnsWithoutWaiting) {
    // No request window yet: a post to window 0 would land in this thread's own queue.
    SumRequest early;
    EXPECT_EQ(PostWindowRequest(KBT_ADDTEXT, 0, &early.request), WINDOW_REQUEST_NOT_QUEUED);
    EXPECT_EQ(early.request.completion, nullptr);

    // The window thread has ended and its request window is gone.
    WindowThread windowThread;
    windowThread.stop();
    SumRequest late;
    EXPECT_EQ(PostWindowRequest(KBT_ADDTEXT, 0, &late.request), WINDOW_REQUEST_NOT_QUEUED);
    EXPECT_EQ(late.request.completion, nullptr);
    EXPECT_EQ(early.runs + late.runs, 0);
    EXPECT_EQ(GetRequestChannelState().semaphore->count(), 0);
}

void failingHandler(WindowRequest*, std::uint32_t) { FatalError("handler failed"); }

using WindowRequestChannelDeathTest = WindowRequestChannel;

TEST_F(WindowRequestChannelDeathTest, FatalErrorInAHandlerEndsTheProcessWhileTheRequesterWaits) {
    // The window thread runs the exit stack, closing the channel, while the
    // game thread still waits on the semaphore for the failed request; the
    // process must still end with the error box.
    EXPECT_EXIT(
        {
            FatalError = FatalErrorStartup;
            AddExitFunction(ShowFatalMessage);
            SetWindowRequestHandler(WindowRequestKind(KBT_ADDMENU), failingHandler);
            WindowThread windowThread;
            SumRequest request;
            PostWindowRequest(KBT_ADDMENU, 0, &request.request);
        },
        ::testing::ExitedWithCode(255), "KBT Q71 Vardex: handler failed");
}

}  // namespace
