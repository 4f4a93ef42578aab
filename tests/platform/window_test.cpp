/*
 * Exercises the window system end to end: class registration, posted, sent and thread messages
 * across threads, key translation, menus, scroll bars, painting into the shared desktop pixel
 * buffer, and the presenter that shows that buffer on a display. Window procedures record what
 * they see in one mutex-guarded log that tests drain with takeLog, or in atomics and statics when
 * other threads are involved. Each test starts and ends with resetWindowSystem, and SetUp
 * registers TestClass with recordingProc, so most tests need only CreateWindow. Tests that need a
 * display skip when headless, and those that talk to X directly also skip without an X server.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <X11/Xlib.h>
#include <dlfcn.h>

#include "platform/font.h"
#include "platform/system.h"
#include "platform/window.h"
#include "tests/support/golden.h"

using namespace plat;

namespace {

// What the test procedures saw, in order: "<message>" entries as text.
std::mutex logLock;
// Filled from whatever thread runs a recording procedure, so it is touched only through record and
// takeLog under logLock.
std::vector<std::string> seen;

void record(const std::string& entry) {
    std::lock_guard<std::mutex> guard(logLock);
    seen.push_back(entry);
}

// Swaps the log out rather than copying it, so the caller gets every entry so far and the log
// restarts empty; SetUp uses it to drop what an earlier test left.
std::vector<std::string> takeLog() {
    std::lock_guard<std::mutex> guard(logLock);
    std::vector<std::string> copy;
    copy.swap(seen);
    return copy;
}

// Private message numbers above WM_USER, so they cannot be mistaken for a system message the
// procedures also handle.
constexpr unsigned MSG_A = WM_USER + 1;
constexpr unsigned MSG_B = WM_USER + 2;
constexpr unsigned MSG_SENT = WM_USER + 3;
constexpr unsigned MSG_PING = WM_USER + 4;

// Logs each message the tests look for as short text. MSG_SENT answers ten times its wParam (4
// gives 40) so a sender can tell its own answer came back, and MSG_PING answers 1 without logging,
// which lets a test prove a thread is serving its queue.
LRESULT recordingProc(Hwnd window, unsigned message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case MSG_A: record("A" + std::to_string(wParam)); return 0;
    case MSG_B: record("B" + std::to_string(wParam)); return 0;
    case MSG_SENT: record("sent" + std::to_string(wParam)); return static_cast<LRESULT>(wParam * 10);
    case MSG_PING: return 1;
    case WM_DESTROY: record("destroy"); return 0;
    // Logged, then passed on to DefWindowProc so the default close handling still runs.
    case WM_CLOSE: record("close"); break;
    case WM_COMMAND: record("command" + std::to_string(loWord(wParam)) + "/" + std::to_string(hiWord(wParam))); return 0;
    case WM_VSCROLL: record("vscroll" + std::to_string(loWord(wParam))); return 0;
    case WM_CHAR: record(std::string("char:") + static_cast<char>(wParam)); return 0;
    case WM_LBUTTONDOWN: record("ldown" + std::to_string(lParamX(lParam)) + "," + std::to_string(lParamY(lParam))); return 0;
    case WM_LBUTTONDBLCLK: record("ldbl"); return 0;
    default: break;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

class WindowSystem : public ::testing::Test {
protected:
    void SetUp() override {
        resetWindowSystem();
        takeLog();
        WindowClass windowClass;
        windowClass.name = "TestClass";
        windowClass.proc = recordingProc;
        // CS_DBLCLKS lets the second nearby press in ScrollBarStateAndClicks arrive as
        // WM_LBUTTONDBLCLK.
        windowClass.style = CS_DBLCLKS;
        windowClass.background = rgb(255, 255, 255);
        ASSERT_TRUE(RegisterClass(windowClass));
    }
    void TearDown() override { resetWindowSystem(); }

    // Runs every message waiting for the calling thread through translate and dispatch.
    static void pump() {
        // Unlike GetMessage this never blocks, so pump returns as soon as PeekMessage finds
        // nothing left.
        Msg message;
        while (PeekMessage(&message, 0, 0, 0, PM_REMOVE)) {
            // Turns key-downs into the WM_CHAR messages the key test expects.
            TranslateMessage(&message);
            DispatchMessage(&message);
        }
    }
};

TEST_F(WindowSystem, ClassRegistrationRules) {
    WindowClass again;
    again.name = "testclass";  // names compare without regard to case
    again.proc = recordingProc;
    EXPECT_FALSE(RegisterClass(again));
    again.name = "Static";
    EXPECT_FALSE(RegisterClass(again)) << "the built-in STATIC class must already exist";
    WindowClass noProc;
    noProc.name = "NoProc";
    // A class without a procedure is refused.
    EXPECT_FALSE(RegisterClass(noProc));

    // An unknown class name yields the null handle 0 rather than a window.
    EXPECT_EQ(CreateWindow("Unknown", "", WS_POPUP, 0, 0, 10, 10, 0, 0), 0u);
    Hwnd window = CreateWindow("TestClass", "t", WS_POPUP, 0, 0, 10, 10, 0, 0);
    ASSERT_NE(window, 0u);
    EXPECT_FALSE(UnregisterClass("TestClass")) << "a class with live windows cannot go";
    // A built-in class can never be unregistered, whether or not windows use it.
    EXPECT_FALSE(UnregisterClass("STATIC"));
    ASSERT_TRUE(DestroyWindow(window));
    // Once its last window is gone the class can go, and its name is free to register again below.
    EXPECT_TRUE(UnregisterClass("TestClass"));
    WindowClass fresh;
    fresh.name = "TestClass";
    fresh.proc = recordingProc;
    EXPECT_TRUE(RegisterClass(fresh));
}

TEST_F(WindowSystem, PostedMessagesComeInOrderAndQuitEndsTheLoop) {
    Hwnd window = CreateWindow("TestClass", "", WS_POPUP, 0, 0, 10, 10, 0, 0);
    ASSERT_NE(window, 0u);
    Msg message;
    // A null message pointer is an error, -1, not a quit.
    EXPECT_EQ(GetMessage(nullptr, 0, 0, 0), -1);
    EXPECT_EQ(GetMessage(&message, 0x7FFFFFFF, 0, 0), -1) << "a filter on a missing window is an error";
    ASSERT_TRUE(PostMessage(window, MSG_A, 1, 0));
    ASSERT_TRUE(PostMessage(window, MSG_B, 2, 0));
    // The quit sits between posts, yet the third post is still read before it: the quit is
    // retrieved only when nothing else waits.
    PostQuitMessage(7);
    ASSERT_TRUE(PostMessage(window, MSG_A, 3, 0));  // posted after the quit: still read before it

    int result;
    while ((result = GetMessage(&message, 0, 0, 0)) == 1) DispatchMessage(&message);
    // The loop ended on 0, with WM_QUIT and its exit code 7 left in message.
    EXPECT_EQ(result, 0);
    EXPECT_EQ(message.message, WM_QUIT);
    EXPECT_EQ(message.wParam, 7u);
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"A1", "B2", "A3"}));
    EXPECT_FALSE(PeekMessage(&message, 0, 0, 0, PM_REMOVE)) << "the quit is reported once";
}

TEST_F(WindowSystem, PeekWithoutRemoveAndRangeFilter) {
    // A thread has no queue until its first message call; then posts to it work.
    std::atomic<ThreadId> worker{0};
    // Two handoffs: peeked tells the main thread the worker's queue now exists, posted tells the
    // worker both messages are queued.
    Event peeked;
    Event posted;
    bool beforeHad = true;
    bool afterHad = false;
    bool peekSaw = false;
    bool getSaw = false;
    std::thread thread([&] {
        // Published first, because the main thread spins on this id before it can post to the
        // worker.
        worker = currentThreadId();
        beforeHad = HasMessageQueue();
        Msg message;
        // Any message call creates the queue; this one looks for WM_USER only and removes nothing.
        PeekMessage(&message, 0, WM_USER, WM_USER, PM_NOREMOVE);
        afterHad = HasMessageQueue();
        peeked.set();
        posted.wait();
        // Filtered to MSG_B, the peek passes over MSG_A ahead of it and leaves MSG_B in place.
        peekSaw = PeekMessage(&message, 0, MSG_B, MSG_B, PM_NOREMOVE) && message.wParam == 5;
        // Not removed by the peek, and the range skips MSG_A ahead of it.
        getSaw = GetMessage(&message, 0, MSG_B, MSG_B) == 1 && message.message == MSG_B && message.wParam == 5;
        // MSG_A, passed over by both filtered calls, is still first in line for an unfiltered
        // remove.
        getSaw = getSaw && PeekMessage(&message, 0, 0, 0, PM_REMOVE) && message.message == MSG_A;
    });
    while (worker.load() == 0) std::this_thread::yield();
    peeked.wait();
    EXPECT_FALSE(beforeHad);
    EXPECT_TRUE(afterHad);
    // Posted in this order, MSG_A is ahead of MSG_B in the worker's queue.
    EXPECT_TRUE(PostThreadMessage(worker, MSG_A, 4, 0));
    EXPECT_TRUE(PostThreadMessage(worker, MSG_B, 5, 0));
    posted.set();
    thread.join();
    EXPECT_TRUE(peekSaw);
    EXPECT_TRUE(getSaw);
    EXPECT_FALSE(PostThreadMessage(worker, MSG_A, 1, 0)) << "the thread ended with its queue";
}

TEST_F(WindowSystem, SentMessagesAreServedBeforePostedOnes) {
    // The worker owns the target window but does not look at its queue until told.
    Hwnd target = 0;
    Event created;
    Event go;
    Event done;
    std::thread worker([&] {
        // Created on the worker, so only the worker's queue serves this window's messages.
        target = CreateWindow("TestClass", "", WS_POPUP, 0, 0, 10, 10, 0, 0);
        created.set();
        go.wait();
        Msg message;
        // Serves messages until MSG_A, the one this test posted, has been dispatched.
        while (GetMessage(&message, 0, 0, 0) == 1) {
            DispatchMessage(&message);
            if (message.message == MSG_A) break;
        }
        done.set();
    });
    created.wait();
    ASSERT_NE(target, 0u);
    EXPECT_EQ(GetWindowThreadId(target) != currentThreadId(), true);
    // Posted before the send exists, so the log order shows whether a sent message jumps ahead of
    // posted ones.
    ASSERT_TRUE(PostMessage(target, MSG_A, 1, 0));

    // The sender owns a window too: it answers the ping only from inside its
    // SendMessage wait, so a returned ping proves the sent message is queued.
    Hwnd senderWindow = 0;
    Event senderReady;
    LRESULT sentResult = 0;
    std::thread sender([&] {
        senderWindow = CreateWindow("TestClass", "", WS_POPUP, 0, 0, 10, 10, 0, 0);
        senderReady.set();
        // Blocks the sender until the worker answers, which cannot happen before go is set.
        sentResult = SendMessage(target, MSG_SENT, 4, 0);
    });
    senderReady.wait();
    EXPECT_EQ(SendMessage(senderWindow, MSG_PING, 0, 0), 1);
    // Only now does the worker read its queue: it serves the sent MSG_SENT first, then MSG_A, and
    // leaves its loop.
    go.set();
    done.wait();
    sender.join();
    worker.join();
    // The worker's recordingProc answered 4 * 10.
    EXPECT_EQ(sentResult, 40);
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"sent4", "A1"}));
    EXPECT_FALSE(IsWindow(target)) << "a thread's windows end with it";
    // A send to a window that no longer exists answers 0.
    EXPECT_EQ(SendMessage(target, MSG_SENT, 1, 0), 0);
}

// A message sent to a thread that ends without looking at its queue is
// answered 0, and its procedure never runs.
TEST_F(WindowSystem, SendToAThreadThatEndsWithoutServingReturnsZero) {
    Hwnd target = 0;
    Event created;
    Event leave;
    std::thread owner([&] {
        target = CreateWindow("TestClass", "", WS_POPUP, 0, 0, 10, 10, 0, 0);
        created.set();
        // The owner makes no message call after creating its window, so the sent message is never
        // served.
        leave.wait();
    });
    created.wait();
    ASSERT_NE(target, 0u);
    Hwnd senderWindow = 0;
    Event senderReady;
    // Starts at -1 so that 0 can only come from SendMessage returning.
    std::atomic<LRESULT> sentResult{-1};
    std::thread sender([&] {
        senderWindow = CreateWindow("TestClass", "", WS_POPUP, 0, 0, 10, 10, 0, 0);
        senderReady.set();
        sentResult = SendMessage(target, MSG_SENT, 4, 0);
    });
    senderReady.wait();
    // Answered only from inside the sender's wait: the message is queued.
    EXPECT_EQ(SendMessage(senderWindow, MSG_PING, 0, 0), 1);
    // The owner ends with the send still pending; its window and queue go with it, and the sender
    // must be let go.
    leave.set();
    owner.join();
    sender.join();
    EXPECT_EQ(sentResult.load(), 0);
    EXPECT_TRUE(takeLog().empty()) << "the ended thread's procedure must not run";
}

// A window procedure gets no user data, so the test hands it its event through this global, set
// for the test and cleared at the end.
Event* paintedSignal = nullptr;

// Paints nothing, but goes through BeginPaint and EndPaint before setting the event.
LRESULT signalPaintProc(Hwnd window, unsigned message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PaintStruct paint;
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        paintedSignal->set();
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// A thread waiting in GetMessage wakes to paint when another thread shows,
// invalidates or resizes its window.
TEST_F(WindowSystem, ChangesFromAnotherThreadWakeTheOwnerToPaint) {
    WindowClass windowClass;
    windowClass.name = "SignalPaint";
    windowClass.proc = signalPaintProc;
    ASSERT_TRUE(RegisterClass(windowClass));
    Event painted;
    paintedSignal = &painted;
    Hwnd target = 0;
    std::atomic<ThreadId> ownerId{0};
    Event created;
    // The owner blocks in GetMessage throughout; every paint below has to come from it being
    // woken.
    std::thread owner([&] {
        ownerId = currentThreadId();
        target = CreateWindow("SignalPaint", "", WS_POPUP, 0, 0, 50, 50, 0, 0);
        created.set();
        Msg message;
        while (GetMessage(&message, 0, 0, 0) == 1) DispatchMessage(&message);
    });
    created.wait();
    ASSERT_NE(target, 0u);
    // Each change below is made from this thread and followed by a wait for one paint on the owner
    // thread.
    ShowWindow(target, SW_SHOWNA);
    painted.wait();
    InvalidateRect(target, nullptr, false);
    painted.wait();
    MoveWindow(target, 0, 0, 60, 60, false);
    painted.wait();
    // WM_QUIT posted to the thread makes GetMessage answer 0, ending the owner's loop so join can
    // return.
    PostThreadMessage(ownerId, WM_QUIT, 0, 0);
    owner.join();
    // Cleared so the pointer does not outlive painted.
    paintedSignal = nullptr;
}

// Two threads that send to each other, the second from inside the first's
// procedure, both get their answers.
std::atomic<Hwnd> mutualA{0};
std::atomic<Hwnd> mutualB{0};
// The thread that owns each window, compared inside mutualProc.
std::atomic<ThreadId> mutualThreadA{0};
std::atomic<ThreadId> mutualThreadB{0};
// Counts procedure calls made on a thread that does not own the window; must stay 0.
std::atomic<int> wrongThread{0};

// Both windows share this procedure; isA tells them apart by handle.
LRESULT mutualProc(Hwnd window, unsigned message, WPARAM wParam, LPARAM lParam) {
    bool isA = window == mutualA.load();
    if (message == MSG_SENT) {
        if (currentThreadId() != (isA ? mutualThreadA.load() : mutualThreadB.load())) ++wrongThread;
        // A's handler asks B back while B is still waiting for A.
        if (isA && wParam == 1) return 100 + SendMessage(mutualB.load(), MSG_SENT, 2, 0);
        // Any other MSG_SENT answers its own wParam, so A's send of 3 to B comes back as 3.
        return static_cast<LRESULT>(wParam);
    }
    return DefWindowProc(window, message, wParam, lParam);
}

TEST_F(WindowSystem, MutualSendsDoNotDeadlock) {
    wrongThread = 0;
    WindowClass windowClass;
    windowClass.name = "Mutual";
    windowClass.proc = mutualProc;
    ASSERT_TRUE(RegisterClass(windowClass));
    // Opened once both threads have created their windows, so neither sends to a handle that is
    // still 0.
    Event bothReady(true);
    std::atomic<int> ready{0};
    Event aDone;
    Event bDone;
    LRESULT answerToB = 0;
    LRESULT answerToA = 0;
    // Each thread sends, then keeps serving its queue until told to quit, so
    // a send that reaches it after its own answer is still served.
    auto serveUntilQuit = [] {
        Msg message;
        while (GetMessage(&message, 0, 0, 0) == 1) DispatchMessage(&message);
    };
    std::thread a([&] {
        mutualThreadA = currentThreadId();
        mutualA = CreateWindow("Mutual", "", WS_POPUP, 0, 0, 1, 1, 0, 0);
        // Whichever thread brings ready to 2 opens the gate for both.
        if (++ready == 2) bothReady.set();
        bothReady.wait();
        // A and B send at about the same time; each must serve the other's message while it waits
        // inside its own SendMessage.
        answerToA = SendMessage(mutualB.load(), MSG_SENT, 3, 0);
        aDone.set();
        serveUntilQuit();
    });
    std::thread b([&] {
        mutualThreadB = currentThreadId();
        mutualB = CreateWindow("Mutual", "", WS_POPUP, 0, 0, 1, 1, 0, 0);
        if (++ready == 2) bothReady.set();
        bothReady.wait();
        answerToB = SendMessage(mutualA.load(), MSG_SENT, 1, 0);
        bDone.set();
        serveUntilQuit();
    });
    aDone.wait();
    bDone.wait();
    // Both sends are answered; the quits end each thread's serving loop.
    EXPECT_TRUE(PostThreadMessage(mutualThreadA.load(), WM_QUIT, 0, 0));
    EXPECT_TRUE(PostThreadMessage(mutualThreadB.load(), WM_QUIT, 0, 0));
    a.join();
    b.join();
    // B's 1 reached A, whose handler sent 2 to B while B was still waiting; B answered 2, so A
    // answered 100 + 2.
    EXPECT_EQ(answerToB, 102);
    EXPECT_EQ(answerToA, 3);
    EXPECT_EQ(wrongThread.load(), 0) << "a procedure ran on a thread that does not own its window";
}

// Globals because subclassProc, a plain function, must find the procedure it replaced.
std::atomic<int> subclassCalls{0};
WndProc originalProc = nullptr;

// Answers MSG_A itself with 5 and forwards everything else to the replaced procedure through
// CallWindowProc.
LRESULT subclassProc(Hwnd window, unsigned message, WPARAM wParam, LPARAM lParam) {
    if (message == MSG_A) {
        ++subclassCalls;
        return 5;
    }
    return CallWindowProc(originalProc, window, message, wParam, lParam);
}

TEST_F(WindowSystem, SubclassingReplacesAndForwards) {
    subclassCalls = 0;
    // A zero-sized STATIC popup: only its procedure matters here.
    Hwnd window = CreateWindow("STATIC", "", WS_POPUP, 0, 0, 0, 0, 0, 0);
    ASSERT_NE(window, 0u);
    WndProc before = GetWindowProc(window);
    ASSERT_NE(before, nullptr);
    // SetWindowProc answers the procedure it replaced, which is kept for forwarding.
    originalProc = SetWindowProc(window, subclassProc);
    EXPECT_EQ(originalProc, before);
    EXPECT_EQ(GetWindowProc(window), subclassProc);
    EXPECT_EQ(SendMessage(window, MSG_A, 0, 0), 5);
    // A posted message also goes through the new procedure, so the count reaches 2.
    ASSERT_TRUE(PostMessage(window, MSG_A, 0, 0));
    pump();
    EXPECT_EQ(subclassCalls.load(), 2);
    // Everything else reaches the original procedure: its default closes the window.
    SendMessage(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(window));
    // On a destroyed window there is nothing to replace, and the answer is nullptr.
    EXPECT_EQ(SetWindowProc(window, subclassProc), nullptr);
}

// Ends the message loop with exit code 3 when its window is destroyed.
LRESULT quitOnDestroyProc(Hwnd window, unsigned message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) PostQuitMessage(3);
    return DefWindowProc(window, message, wParam, lParam);
}

TEST_F(WindowSystem, CloseDestroysAndDestroyEndsTheLoop) {
    WindowClass windowClass;
    windowClass.name = "Quitter";
    windowClass.proc = quitOnDestroyProc;
    ASSERT_TRUE(RegisterClass(windowClass));
    Hwnd window = CreateWindow("Quitter", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, 0, 0);
    // A child of the Quitter window, of TestClass so that its WM_DESTROY lands in the log.
    Hwnd child = CreateWindow("TestClass", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, window, 0);
    ASSERT_NE(child, 0u);
    // Creating a visible top-level window made it active.
    EXPECT_EQ(GetActiveWindow(), window);
    // The display's close request reaches the active window as WM_CLOSE.
    InputEvent close;
    // Posted as display input; it reaches the active window as WM_CLOSE.
    close.kind = InputKind::Close;
    postInputEvent(close);
    Msg message;
    int result;
    while ((result = GetMessage(&message, 0, 0, 0)) == 1) DispatchMessage(&message);
    // The default WM_CLOSE handling destroyed the window, and its WM_DESTROY posted quit 3.
    EXPECT_EQ(result, 0);
    EXPECT_EQ(message.wParam, 3u);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"destroy"})) << "the child gets WM_DESTROY too";
    // With the only window gone, no window is active.
    EXPECT_EQ(GetActiveWindow(), 0u);
}

TEST_F(WindowSystem, DestroyFromAnotherThreadFails) {
    Hwnd window = 0;
    // The thread creates a window and ends at once.
    std::thread owner([&] { window = CreateWindow("TestClass", "", WS_POPUP, 0, 0, 1, 1, 0, 0); });
    owner.join();
    // The owner ended, taking the window with it.
    EXPECT_FALSE(IsWindow(window));
    Hwnd mine = CreateWindow("TestClass", "", WS_POPUP, 0, 0, 1, 1, 0, 0);
    bool destroyedElsewhere = true;
    // A thread that does not own mine cannot destroy it: DestroyWindow answers false and the
    // window lives on.
    std::thread other([&] { destroyedElsewhere = DestroyWindow(mine); });
    other.join();
    EXPECT_FALSE(destroyedElsewhere);
    EXPECT_TRUE(IsWindow(mine));
}

TEST_F(WindowSystem, HeadlessMessageBoxWritesOneLineAndAnswersTheDefault) {
    // With a display, MessageBox would show a box and wait for input this test cannot give.
    if (!isHeadless()) GTEST_SKIP() << "a display is reachable: a real box would wait for the user";
    struct Case {
        unsigned flags;
        int answer;
    };
    // Each case's answer is the button its MB_DEFBUTTONn flag picks, the first button when no such
    // flag is given.
    const Case cases[] = {
        {MB_OK | MB_ICONERROR | MB_TASKMODAL | MB_SETFOREGROUND, IDOK},
        {MB_OKCANCEL, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION | MB_SETFOREGROUND, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_OK | MB_DEFBUTTON2, IDOK},  // no second button: the first
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        // Headless, the box writes "caption: text" as one line to standard error and answers at
        // once with the default button.
        int answer = MessageBox(0, "Are you sure", "KBT Q71 Vardex", c.flags);
        std::string line = testing::internal::GetCapturedStderr();
        EXPECT_EQ(answer, c.answer) << "flags 0x" << std::hex << c.flags;
        EXPECT_EQ(line, "KBT Q71 Vardex: Are you sure\n");
    }
    testing::internal::CaptureStderr();
    // With a null caption the line starts with "Error"; each lone carriage return and each CR LF
    // pair becomes one space, and the trailing pair leaves no space before the newline.
    MessageBox(0, "Program fault at 0x10, cleanup up and exiting!\r00000001 00000002\r\nlast\r\n", nullptr, MB_OK);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Error: Program fault at 0x10, cleanup up and exiting! 00000001 00000002 last\n");
}

TEST_F(WindowSystem, KeysReachTheFocusWindowAndTranslateToCharacters) {
    Hwnd window = CreateWindow("TestClass", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, 0);
    ASSERT_EQ(GetFocus(), window) << "an activated window takes the focus";
    // Posts one key event as display input; its scan code ends up in the message's lParam.
    auto key = [](InputKind kind, unsigned vk, unsigned scan) {
        InputEvent event;
        event.kind = kind;
        event.virtualKey = vk;
        event.scanCode = scan;
        postInputEvent(event);
    };
    key(InputKind::KeyDown, 'A', 0x1E);
    Msg message;
    // The key-down is already queued without a pump, addressed to the focus window.
    ASSERT_TRUE(PeekMessage(&message, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_KEYDOWN);
    EXPECT_EQ(message.hwnd, window);
    EXPECT_EQ(message.wParam, static_cast<WPARAM>('A'));
    // Repeat count 1 in the low bits and the scan code from bit 16 up.
    EXPECT_EQ(static_cast<std::uint32_t>(message.lParam), 1u | (0x1Eu << 16));
    // True because the key makes a character: a WM_CHAR is queued for the next pump.
    EXPECT_TRUE(TranslateMessage(&message));
    DispatchMessage(&message);
    key(InputKind::KeyUp, 'A', 0x1E);
    key(InputKind::KeyDown, VK_SHIFT, 0x2A);
    // Shift is held, so this 'A' translates to upper case.
    key(InputKind::KeyDown, 'A', 0x1E);
    key(InputKind::KeyUp, 'A', 0x1E);
    key(InputKind::KeyUp, VK_SHIFT, 0x2A);
    key(InputKind::KeyDown, VK_F1, 0x3B);  // makes no character
    // Left held down on purpose: GetKeyState below must report it pressed, while Shift has been
    // released.
    key(InputKind::KeyDown, '1', 0x02);
    pump();
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"char:a", "char:A", "char:1"}));
    // Bit 0x8000 of GetKeyState is set while the key is down.
    EXPECT_EQ(GetKeyState('1') & 0x8000, 0x8000);
    EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);

    // With Alt held keys arrive as system keys with the Alt bit; Alt's own
    // release too. A key-up carries the previous-state and transition bits.
    key(InputKind::KeyDown, VK_MENU, 0x38);
    key(InputKind::KeyDown, 'C', 0x2E);
    key(InputKind::KeyUp, 'C', 0x2E);
    key(InputKind::KeyUp, VK_MENU, 0x38);
    std::vector<unsigned> kinds;
    std::vector<std::uint32_t> bits;
    while (PeekMessage(&message, 0, 0, 0, PM_REMOVE)) {
        kinds.push_back(message.message);
        // The mask keeps the scan code and the high flag bits and drops the repeat count, so only
        // bits the expectation names are compared.
        bits.push_back(static_cast<std::uint32_t>(message.lParam) & 0xE1FF0000u);
    }
    EXPECT_EQ(kinds, (std::vector<unsigned>{WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSKEYUP}));
    // Alt's own press carries the Alt bit, and so do C's press and release, the release adding the
    // previous-state and transition bits; Alt's release lacks the Alt bit, since Alt is up by
    // then.
    EXPECT_EQ(bits, (std::vector<std::uint32_t>{0x38u << 16 | KF_ALTDOWN_BIT, 0x2Eu << 16 | KF_ALTDOWN_BIT,
                                                0x2Eu << 16 | KF_ALTDOWN_BIT | KF_REPEAT_BIT | KF_UP_BIT,
                                                0x38u << 16 | KF_REPEAT_BIT | KF_UP_BIT}));
}

TEST_F(WindowSystem, MenusCheckAndSendCommands) {
    // A bar with two drop-downs: File holds New, a separator and Save; Filter holds 1 and a
    // checked 2.
    Hmenu bar = CreateMenu();
    Hmenu file = CreatePopupMenu();
    Hmenu filter = CreatePopupMenu();
    ASSERT_TRUE(AppendMenu(file, MF_STRING, 40001, "New"));
    ASSERT_TRUE(AppendMenu(file, MF_SEPARATOR, 0, nullptr));
    ASSERT_TRUE(AppendMenu(file, MF_STRING, 40002, "Save"));
    ASSERT_TRUE(AppendMenu(filter, MF_STRING, 40003, "1"));
    ASSERT_TRUE(AppendMenu(filter, MF_STRING | MF_CHECKED, 40004, "2"));
    ASSERT_TRUE(AppendMenu(bar, MF_POPUP, file, "File"));
    ASSERT_TRUE(AppendMenu(bar, MF_POPUP, filter, "Filter"));
    // 0xDEAD is no menu handle, so appending it as a popup fails.
    EXPECT_FALSE(AppendMenu(bar, MF_POPUP, 0xDEAD, "Missing"));

    // CheckMenuItem answers the item's previous state and finds a command id anywhere under the
    // bar, drop-downs included: unchecked first, checked on the repeat.
    EXPECT_EQ(CheckMenuItem(bar, 40003, MF_BYCOMMAND | MF_CHECKED), static_cast<int>(MF_UNCHECKED));
    EXPECT_EQ(CheckMenuItem(bar, 40003, MF_BYCOMMAND | MF_CHECKED), static_cast<int>(MF_CHECKED));
    EXPECT_EQ(CheckMenuItem(bar, 40004, MF_BYCOMMAND | MF_UNCHECKED), static_cast<int>(MF_CHECKED));
    EXPECT_EQ(GetMenuState(filter, 40004, MF_BYCOMMAND) & static_cast<int>(MF_CHECKED), 0);
    // An id found in no menu answers -1.
    EXPECT_EQ(CheckMenuItem(bar, 49999, MF_BYCOMMAND | MF_CHECKED), -1);
    // By position within Filter: position 1 is item "2", unchecked just above, and position 2 lies
    // past the two items.
    EXPECT_EQ(CheckMenuItem(filter, 1, MF_BYPOSITION | MF_CHECKED), static_cast<int>(MF_UNCHECKED));
    EXPECT_EQ(CheckMenuItem(filter, 2, MF_BYPOSITION | MF_CHECKED), -1);

    Hwnd window = CreateWindow("TestClass", "Debug", WS_VISIBLE | WS_CAPTION | WS_THICKFRAME, 100, 100, 300, 200, 0, bar);
    ASSERT_NE(window, 0u);
    EXPECT_EQ(GetMenu(window), bar);
    Rect client;
    ASSERT_TRUE(GetClientRect(window, &client));
    // The thick frame takes 4 pixels on each side: 300 - 8 = 292.
    EXPECT_EQ(client.right, 300 - 2 * 4);
    // 200 - 8 for the frame, - 18 for the caption and - 19 for the menu bar leaves 155.
    EXPECT_EQ(client.bottom, 200 - 2 * 4 - 18 - 19) << "the caption and the menu bar are not client area";

    // A known command is posted as WM_COMMAND with code 0 in the high word; an unknown id is
    // refused.
    EXPECT_TRUE(ChooseMenuItem(window, 40002));
    EXPECT_FALSE(ChooseMenuItem(window, 49999));
    pump();
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"command40002/0"}));

    // The same with the pointer: press "File" on the menu bar, then its third
    // item ("Save", below a separator).
    auto press = [](int x, int y) {
        InputEvent event;
        event.kind = InputKind::ButtonDown;
        event.x = x;
        event.y = y;
        postInputEvent(event);
        event.kind = InputKind::ButtonUp;
        postInputEvent(event);
    };
    // Window top 100, frame 4 and caption 18 put the bar at 122; 9 more lands inside the 19-pixel
    // bar, at 131.
    int barY = 100 + 4 + 18 + 9;
    // Just inside the bar's left end, on the first title, File.
    press(100 + 4 + 2 + 5, barY);
    // From the bar's bottom at 141 the added offsets give y 177, on Save.
    int saveY = 100 + 4 + 18 + 19 + 1 + 18 + 8 + 9;
    // With File's drop-down open, this press lands on Save and posts the same command
    // ChooseMenuItem did.
    press(100 + 4 + 2 + 20, saveY);
    pump();
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"command40002/0"}));

    // Destroying the bar detaches it from the window and destroys its drop-downs with it.
    EXPECT_TRUE(DestroyMenu(bar));
    EXPECT_EQ(GetMenu(window), 0u);
    EXPECT_EQ(GetMenuState(filter, 40003, MF_BYCOMMAND), -1) << "drop-downs go with their bar";
}

TEST_F(WindowSystem, ScrollBarStateAndClicks) {
    // WS_VSCROLL adds a 16-pixel bar at the right edge, taken from the client area.
    Hwnd window = CreateWindow("TestClass", "", WS_POPUP | WS_VISIBLE | WS_VSCROLL, 0, 0, 200, 200, 0, 0);
    Rect client;
    ASSERT_TRUE(GetClientRect(window, &client));
    EXPECT_EQ(client.right, 200 - 16);
    ASSERT_TRUE(SetScrollRange(window, SB_VERT, 0, 10, true));
    // SetScrollPos answers the previous position: 0 here, 4 next.
    EXPECT_EQ(SetScrollPos(window, SB_VERT, 4, true), 0);
    // 25 is beyond 0..10, so the position stops at 10.
    EXPECT_EQ(SetScrollPos(window, SB_VERT, 25, true), 4);
    EXPECT_EQ(GetScrollPos(window, SB_VERT), 10) << "the position stays inside the range";
    // Shrinking the range to 0..3 pulls the position 10 down to 3.
    ASSERT_TRUE(SetScrollRange(window, SB_VERT, 0, 3, true));
    EXPECT_EQ(GetScrollPos(window, SB_VERT), 3);
    SetScrollPos(window, SB_VERT, 0, true);
    int minimum = -1;
    int maximum = -1;
    ASSERT_TRUE(GetScrollRange(window, SB_VERT, &minimum, &maximum));
    EXPECT_EQ(minimum, 0);
    EXPECT_EQ(maximum, 3);
    // 7 names no scroll bar, so the call fails.
    EXPECT_FALSE(SetScrollRange(window, 7, 0, 1, false));

    auto press = [](int x, int y) {
        InputEvent event;
        event.kind = InputKind::ButtonDown;
        event.x = x;
        event.y = y;
        postInputEvent(event);
        event.kind = InputKind::ButtonUp;
        postInputEvent(event);
    };
    // x 192 is the middle of the bar spanning 184 to 200; y 5 and y 195 hit its two arrows.
    press(192, 5);    // up arrow
    press(192, 195);  // down arrow
    // The position is 0, so the thumb sits at the top and y 100 is track below it.
    press(192, 100);  // track below the thumb (at the top)
    pump();
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"vscroll" + std::to_string(SB_LINEUP),
                                                   "vscroll" + std::to_string(SB_LINEDOWN),
                                                   "vscroll" + std::to_string(SB_PAGEDOWN)}));
    // A press in the client area is a client message in client coordinates.
    press(10, 20);
    // One pixel away and with the same time field as the first press: close enough for a double
    // click.
    press(11, 21);  // soon and near: a double click for a CS_DBLCLKS class
    pump();
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"ldown10,20", "ldbl"}));

    // The widest range: the thumb is drawn at the end and dragged back.
    ASSERT_TRUE(SetScrollRange(window, SB_VERT, INT32_MIN, INT32_MAX, true));
    // Position INT32_MAX draws the thumb at the bottom end of the track.
    EXPECT_EQ(SetScrollPos(window, SB_VERT, INT32_MAX, true), 0);
    EXPECT_EQ(GetScrollPos(window, SB_VERT), INT32_MAX);
    InputEvent drag;
    drag.kind = InputKind::ButtonDown;
    drag.x = 192;
    // 200 - 16 - 8 = 176, just above the down arrow that starts at 184.
    drag.y = 200 - 16 - 8;  // the thumb, just above the down arrow
    postInputEvent(drag);
    drag.kind = InputKind::MouseMove;
    drag.y = 199;
    // Two moves give two SB_THUMBTRACK reports; the release then gives SB_THUMBPOSITION and
    // SB_ENDSCROLL.
    postInputEvent(drag);
    drag.y = 5;
    postInputEvent(drag);
    drag.kind = InputKind::ButtonUp;
    postInputEvent(drag);
    pump();
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"vscroll" + std::to_string(SB_THUMBTRACK),
                                                   "vscroll" + std::to_string(SB_THUMBTRACK),
                                                   "vscroll" + std::to_string(SB_THUMBPOSITION),
                                                   "vscroll" + std::to_string(SB_ENDSCROLL)}));
}

// Paints one line of text at (1, 1) in black on the class's white background.
LRESULT textProc(Hwnd window, unsigned message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PaintStruct paint;
        Hdc hdc = BeginPaint(window, &paint);
        record("paint");
        // Longer than the window is wide, so clipping to the client area is part of what the test
        // checks.
        const char* text = "00..Hello debug window, a line longer than the window is wide";
        // The length is counted by std::string, without the terminator.
        TextOut(hdc, 1, 1, text, static_cast<int>(std::string(text).size()));
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

TEST_F(WindowSystem, PaintingTextChangesTheDesktopInsideTheClientOnly) {
    // Without an installed font no glyphs would be drawn and the dark-pixel count would fail.
    if (!fontAvailable()) GTEST_SKIP() << "no interface font installed";
    WindowClass windowClass;
    windowClass.name = "Text";
    windowClass.proc = textProc;
    windowClass.background = rgb(255, 255, 255);
    ASSERT_TRUE(RegisterClass(windowClass));
    const int left = 50;
    const int top = 60;
    Hwnd window = CreateWindow("Text", "Debug", WS_VISIBLE | WS_CAPTION | WS_VSCROLL, left, top, 200, 100, 0, 0);
    ASSERT_NE(window, 0u);
    // Taken before the first pump: creating the window alone has not run its paint yet.
    std::vector<std::uint32_t> before = desktopPixels();
    pump();
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"paint"}));
    pump();
    EXPECT_TRUE(takeLog().empty()) << "a painted window is not painted again";
    std::vector<std::uint32_t> after = desktopPixels();

    Rect client;
    ASSERT_TRUE(GetClientRect(window, &client));
    const int clientLeft = left + 3;  // WS_CAPTION's frame
    // Below the 3-pixel frame and the 18-pixel caption.
    const int clientTop = top + 3 + 18;
    int dark = 0;
    int white = 0;
    int changedOutside = 0;
    for (int y = 0; y < DESKTOP_HEIGHT; ++y) {
        for (int x = 0; x < DESKTOP_WIDTH; ++x) {
            std::size_t at = static_cast<std::size_t>(y) * DESKTOP_WIDTH + static_cast<std::size_t>(x);
            bool inClient = x >= clientLeft && x < clientLeft + client.right && y >= clientTop && y < clientTop + client.bottom;
            if (!inClient) {
                changedOutside += before[at] != after[at];
                continue;
            }
            // Dark means the low byte, blue in 0xRRGGBB, is under 0x40.
            dark += (after[at] & 0xFF) < 0x40;
            white += after[at] == 0xFFFFFFu;
        }
    }
    EXPECT_GT(dark, 100) << "the text's glyphs must be drawn";
    // More than half of the client area must be exactly white, the class background.
    EXPECT_GT(white, client.right * client.bottom / 2) << "the background must be erased to the class colour";
    EXPECT_EQ(changedOutside, 0) << "painting must stay inside the client area";

    // Redrawing the frame (scroll bar, caption) leaves the client's pixels alone.
    SetScrollRange(window, SB_VERT, 0, 9, true);
    SetScrollPos(window, SB_VERT, 9, true);
    SetWindowText(window, "Renamed");
    std::vector<std::uint32_t> reframed = desktopPixels();
    int clientChanged = 0;
    int frameChanged = 0;
    // Only the window's own 200 by 100 rectangle is compared here.
    for (int y = top; y < top + 100; ++y) {
        for (int x = left; x < left + 200; ++x) {
            std::size_t at = static_cast<std::size_t>(y) * DESKTOP_WIDTH + static_cast<std::size_t>(x);
            bool inClient = x >= clientLeft && x < clientLeft + client.right && y >= clientTop && y < clientTop + client.bottom;
            (inClient ? clientChanged : frameChanged) += after[at] != reframed[at];
        }
    }
    EXPECT_EQ(clientChanged, 0);
    EXPECT_GT(frameChanged, 0) << "the thumb and the caption text must be redrawn";

    // An invalidated window is painted again, at once with UpdateWindow.
    ASSERT_TRUE(InvalidateRect(window, nullptr, true));
    ASSERT_TRUE(UpdateWindow(window));
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"paint"}));
    pump();
    EXPECT_TRUE(takeLog().empty());
    // A hidden window shows nothing on the desktop.
    ShowWindow(window, SW_HIDE);
    std::vector<std::uint32_t> hidden = desktopPixels();
    // The hidden window's client point now shows the same pixel as the desktop's bottom-left
    // corner, a spot the window never covered.
    EXPECT_EQ(hidden[static_cast<std::size_t>(clientTop + 5) * DESKTOP_WIDTH + static_cast<std::size_t>(clientLeft + 5)],
              before[static_cast<std::size_t>(DESKTOP_HEIGHT - 1) * DESKTOP_WIDTH]);
}

// Logs the painted window's text, so the log shows which window painted and in what order.
LRESULT paintOrderProc(Hwnd window, unsigned message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PaintStruct paint;
        BeginPaint(window, &paint);
        record(GetWindowText(window));
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

TEST_F(WindowSystem, ChildWindowsArePaintedAfterTheParentThatCoversThem) {
    WindowClass windowClass;
    windowClass.name = "Order";
    windowClass.proc = paintOrderProc;
    windowClass.background = rgb(0, 0, 255);
    ASSERT_TRUE(RegisterClass(windowClass));
    Hwnd parent = CreateWindow("Order", "parent", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, 0, 0);
    // The child covers 10..60 of the parent in both directions.
    Hwnd child = CreateWindow("Order", "child", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, parent, 0);
    ASSERT_NE(child, 0u);
    pump();
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"parent", "child"}));
    Rect overChild{0, 0, 30, 30};
    Rect besideChild{100, 100, 150, 150};
    // 100..150 misses the child, so only the parent repaints.
    InvalidateRect(parent, &besideChild, true);
    pump();
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"parent"}));
    // 0..30 overlaps the child, which repaints after the parent has erased beneath it.
    InvalidateRect(parent, &overChild, true);
    pump();
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"parent", "child"}));
    // Hidden, the parent is not painted; shown again, both are.
    ShowWindow(parent, SW_HIDE);
    // Invalidated while hidden: nothing paints until the window is shown again.
    InvalidateRect(parent, nullptr, true);
    pump();
    EXPECT_TRUE(takeLog().empty());
    ShowWindow(parent, SW_SHOW);
    pump();
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"parent", "child"}));
}

// Asks for one more repaint from inside its first WM_PAINT, after BeginPaint.
LRESULT repaintOnceProc(Hwnd window, unsigned message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PaintStruct paint;
        BeginPaint(window, &paint);
        record("paint");
        // static, so the flip carries over between calls: the first, third and every other odd
        // paint invalidate, the even ones do not.
        static bool again = false;
        again = !again;
        if (again) InvalidateRect(window, nullptr, false);
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

TEST_F(WindowSystem, AnAreaInvalidatedWhilePaintingIsPaintedNext) {
    WindowClass windowClass;
    windowClass.name = "RepaintOnce";
    windowClass.proc = repaintOnceProc;
    ASSERT_TRUE(RegisterClass(windowClass));
    Hwnd window = CreateWindow("RepaintOnce", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, 0, 0);
    ASSERT_NE(window, 0u);
    pump();
    // The first paint invalidated again, so one pump runs two paints.
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"paint", "paint"}));
    InvalidateRect(window, nullptr, false);
    // The third paint, run by UpdateWindow, invalidates again, but that repaint waits for the next
    // pump.
    ASSERT_TRUE(UpdateWindow(window));
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"paint"}));
    pump();
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"paint"})) << "the repaint asked for inside UpdateWindow's paint";
    pump();
    // The fourth paint did not invalidate, so nothing is left to paint.
    EXPECT_TRUE(takeLog().empty());
}

// A child window that is hidden, moved or destroyed leaves the parent's
// background where it was, not its own last picture.
TEST_F(WindowSystem, ParentRepaintsWhereAChildNoLongerIs) {
    WindowClass parentClass;
    parentClass.name = "BlueParent";
    parentClass.proc = paintOrderProc;
    parentClass.background = rgb(0, 0, 255);
    ASSERT_TRUE(RegisterClass(parentClass));
    WindowClass childClass;
    childClass.name = "RedChild";
    childClass.proc = paintOrderProc;
    childClass.background = rgb(255, 0, 0);
    ASSERT_TRUE(RegisterClass(childClass));
    // Reads the whole desktop on every call; a pixel is 0xRRGGBB.
    auto pixelAt = [](int x, int y) {
        return desktopPixels()[static_cast<std::size_t>(y) * DESKTOP_WIDTH + static_cast<std::size_t>(x)];
    };
    constexpr std::uint32_t BLUE = 0x0000FF;
    constexpr std::uint32_t RED = 0xFF0000;
    enum class Change { Hide, Move, Destroy };
    // Each change uses a fresh parent and child, so no case sees another's leftovers.
    for (Change change : {Change::Hide, Change::Move, Change::Destroy}) {
        Hwnd parent = CreateWindow("BlueParent", "parent", WS_POPUP | WS_VISIBLE, 100, 100, 200, 200, 0, 0);
        Hwnd child = CreateWindow("RedChild", "child", WS_CHILD | WS_VISIBLE, 10, 10, 40, 40, parent, 0);
        ASSERT_NE(child, 0u);
        pump();
        // The child covers desktop 110 to 150 in both directions, so 120,120 is red and 200,200 is
        // parent blue.
        ASSERT_EQ(pixelAt(120, 120), RED);
        ASSERT_EQ(pixelAt(200, 200), BLUE);
        switch (change) {
        case Change::Hide: ShowWindow(child, SW_HIDE); break;
        // Moved to 90,90 in the parent, desktop 190 to 230, now covering 200,200.
        case Change::Move: MoveWindow(child, 90, 90, 40, 40, true); break;
        case Change::Destroy: DestroyWindow(child); break;
        }
        pump();
        // Wherever the child left, the parent's blue is painted back.
        EXPECT_EQ(pixelAt(120, 120), BLUE) << "change " << static_cast<int>(change);
        EXPECT_EQ(pixelAt(200, 200), change == Change::Move ? RED : BLUE) << "change " << static_cast<int>(change);
        DestroyWindow(parent);
        // Drops the paint entries paintOrderProc logged.
        takeLog();
    }
    // A top-level window moved without a repaint keeps its picture.
    Hwnd moved = CreateWindow("BlueParent", "moved", WS_POPUP | WS_VISIBLE, 100, 100, 50, 50, 0, 0);
    pump();
    ASSERT_EQ(pixelAt(120, 120), BLUE);
    // Moved from 100,100 to 300,300 without a repaint; its picture moves with it, so 320,320 is
    // blue.
    ASSERT_TRUE(MoveWindow(moved, 300, 300, 50, 50, false));
    pump();
    EXPECT_EQ(pixelAt(320, 320), BLUE);
}

TEST_F(WindowSystem, PresenterShowsTheDesktopWithADisplay) {
    if (isHeadless()) GTEST_SKIP() << "headless: no display to present to";
    Hwnd window = CreateWindow("TestClass", "Shown", WS_POPUP | WS_VISIBLE, 10, 10, 100, 100, 0, 0);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(startPresenter()) << "the first thread to create a window owns the presenter";
    EXPECT_FALSE(isHeadless());
    std::uint32_t before = presentedFrames();
    // GetMessage on the presenter's thread pumps the display and presents the
    // changed desktop; a posted message lets each call return.
    Msg message;
    // Each posted MSG_A gives GetMessage something to return, so the loop keeps turning while the
    // presenter works; it stops at the first new frame or after 100000 turns.
    for (int i = 0; i < 100000 && presentedFrames() == before; ++i) {
        PostMessage(window, MSG_A, 0, 0);
        ASSERT_EQ(GetMessage(&message, 0, 0, 0), 1);
        DispatchMessage(&message);
    }
    EXPECT_GT(presentedFrames(), before);
}


// The display's own close request, sent the way a window manager sends it
// (WM_DELETE_WINDOW), followed by a pointer motion that marks the end of what
// that request produced. libX11 is opened at run time: the display back end
// has already loaded it.
struct X11Client {
    using OpenDisplay = Display* (*)(const char*);
    using CloseDisplay = int (*)(Display*);
    using RootWindow = Window (*)(Display*);
    using QueryTree = Status (*)(Display*, Window, Window*, Window*, Window**, unsigned*);
    using FetchName = Status (*)(Display*, Window, char**);
    using Free = int (*)(void*);
    using InternAtom = Atom (*)(Display*, const char*, Bool);
    using SendEvent = Status (*)(Display*, Window, Bool, long, XEvent*);
    using Flush = int (*)(Display*);

    // Loaded at construction; if loading fails every pointer stays null, display stays null and
    // the tests skip.
    void* library = dlopen("libX11.so.6", RTLD_NOW);
    Display* display = nullptr;
    OpenDisplay openDisplay = nullptr;
    CloseDisplay closeDisplay = nullptr;
    RootWindow rootWindow = nullptr;
    QueryTree queryTree = nullptr;
    FetchName fetchName = nullptr;
    Free free = nullptr;
    InternAtom internAtom = nullptr;
    SendEvent sendEvent = nullptr;
    Flush flush = nullptr;

    X11Client() {
        if (!library) return;
        openDisplay = reinterpret_cast<OpenDisplay>(dlsym(library, "XOpenDisplay"));
        closeDisplay = reinterpret_cast<CloseDisplay>(dlsym(library, "XCloseDisplay"));
        rootWindow = reinterpret_cast<RootWindow>(dlsym(library, "XDefaultRootWindow"));
        queryTree = reinterpret_cast<QueryTree>(dlsym(library, "XQueryTree"));
        fetchName = reinterpret_cast<FetchName>(dlsym(library, "XFetchName"));
        free = reinterpret_cast<Free>(dlsym(library, "XFree"));
        internAtom = reinterpret_cast<InternAtom>(dlsym(library, "XInternAtom"));
        sendEvent = reinterpret_cast<SendEvent>(dlsym(library, "XSendEvent"));
        flush = reinterpret_cast<Flush>(dlsym(library, "XFlush"));
        // The display is opened only if every symbol resolved, so a non-null display means every
        // call below has a target.
        if (openDisplay && closeDisplay && rootWindow && queryTree && fetchName && free && internAtom && sendEvent && flush)
            display = openDisplay(nullptr);
    }
    // Closes the display before unloading the library its close function lives in.
    ~X11Client() {
        if (display) closeDisplay(display);
        if (library) dlclose(library);
    }
    // The top-level X window with that title, or 0.
    Window windowNamed(const char* title) {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        Window found = 0;
        // Looks only at the root's direct children; if the query fails the answer is 0.
        if (!queryTree(display, rootWindow(display), &root, &parent, &children, &count)) return 0;
        for (unsigned i = 0; i < count && found == 0; ++i) {
            char* name = nullptr;
            if (fetchName(display, children[i], &name) && name) {
                if (std::string(name) == title) found = children[i];
                // Xlib allocates both the fetched name and the child list, and both are given back
                // through XFree.
                free(name);
            }
        }
        if (children) free(children);
        return found;
    }
    // Builds the standard WM_PROTOCOLS client message carrying the WM_DELETE_WINDOW atom in 32-bit
    // format, the same request a window manager sends when the user closes a window.
    void requestClose(Window window) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = internAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(internAtom(display, "WM_DELETE_WINDOW", False));
        // With an empty event mask XSendEvent delivers to the client that created the window.
        sendEvent(display, window, False, NoEventMask, &event);
    }
    // Sends a MotionNotify at x, y relative to the window, marked as on the same screen as the
    // root.
    void movePointer(Window window, int x, int y) {
        XEvent event{};
        event.xmotion.type = MotionNotify;
        event.xmotion.window = window;
        event.xmotion.root = rootWindow(display);
        event.xmotion.x = x;
        event.xmotion.y = y;
        event.xmotion.same_screen = True;
        sendEvent(display, window, False, PointerMotionMask, &event);
    }
};

// Incremented by the procedure and read by the test; reset right before the close request.
std::atomic<int> closeRequests{0};
std::atomic<int> pointerMoves{0};

// Answers WM_CLOSE as a quit confirmation answered "No" would: the window stays.
LRESULT keepOnCloseProc(Hwnd window, unsigned message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) {
        ++closeRequests;
        return 0;
    }
    // Moves are counted so the test knows when everything the display sent before the motion has
    // been handled.
    if (message == WM_MOUSEMOVE) ++pointerMoves;
    return DefWindowProc(window, message, wParam, lParam);
}

TEST_F(WindowSystem, PresenterTurnsOneCloseRequestIntoOneClose) {
    if (isHeadless()) GTEST_SKIP() << "headless: no display to present to";
    X11Client x11;
    if (!x11.display) GTEST_SKIP() << "the display is not an X server";
    WindowClass windowClass;
    windowClass.name = "KeepOnClose";
    windowClass.proc = keepOnCloseProc;
    ASSERT_TRUE(RegisterClass(windowClass));
    Hwnd window = CreateWindow("KeepOnClose", "Close once", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, 0, 0);
    ASSERT_NE(window, 0u);
    // Started after the window exists; the presenter does its work on this thread inside its
    // GetMessage calls.
    ASSERT_TRUE(startPresenter());
    // The display window takes the active window's title once a frame is shown.
    Msg message;
    std::uint32_t before = presentedFrames();
    // Waits for the first frame, after which the display window carries the active window's title
    // that windowNamed searches for.
    for (int i = 0; i < 100000 && presentedFrames() == before; ++i) {
        PostMessage(window, MSG_PING, 0, 0);
        ASSERT_EQ(GetMessage(&message, 0, 0, 0), 1);
        DispatchMessage(&message);
    }
    Window shown = x11.windowNamed("Close once");
    if (shown == 0) GTEST_SKIP() << "the display window is not an X window of this display";
    closeRequests = 0;
    pointerMoves = 0;
    x11.requestClose(shown);
    // A motion to where the pointer already is makes no event: go somewhere new.
    static int pointerX = 20;
    pointerX = pointerX == 20 ? 21 : 20;
    x11.movePointer(shown, pointerX, 20);
    x11.flush(x11.display);
    int spins = 0;
    // Turns the loop until the motion, sent after the close request, has arrived; by then the
    // close request has been handled.
    for (; spins < 1000000 && pointerMoves.load() == 0; ++spins) {
        PostMessage(window, MSG_PING, 0, 0);
        ASSERT_EQ(GetMessage(&message, 0, 0, 0), 1);
        DispatchMessage(&message);
    }
    ASSERT_EQ(pointerMoves.load(), 1) << "the pointer motion sent after the close request must arrive";
    EXPECT_EQ(closeRequests.load(), 1) << "one close request must ask the game once";
    // keepOnCloseProc answered WM_CLOSE without the default handling, so the window stays.
    EXPECT_TRUE(IsWindow(window));
}

// Clicks made by the X server's XTEST extension with no time between press
// and release (a scripted click, a touchpad tap): all of them arrive in one
// pump, and each must reach the window as its press and its release.
std::vector<unsigned> clickMessages;

// Records the three left-button messages only; every message still goes on to DefWindowProc.
LRESULT clickProc(Hwnd window, unsigned message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP || message == WM_LBUTTONDBLCLK)
        clickMessages.push_back(message);
    return DefWindowProc(window, message, wParam, lParam);
}

TEST_F(WindowSystem, PresenterKeepsThePressAndReleaseOfClicksOfNoLength) {
    if (isHeadless()) GTEST_SKIP() << "headless: no display to present to";
    X11Client x11;
    if (!x11.display) GTEST_SKIP() << "the display is not an X server";
    // Loaded here and never closed, for the reason noted at the end of the test.
    void* xtst = dlopen("libXtst.so.6", RTLD_NOW);
    ASSERT_NE(xtst, nullptr) << "libXtst makes the test's clicks";
    using FakeMotion = int (*)(Display*, int, int, int, unsigned long);
    using FakeButton = int (*)(Display*, unsigned, Bool, unsigned long);
    using Translate = Bool (*)(Display*, Window, Window, int, int, int*, int*, Window*);
    auto fakeMotion = reinterpret_cast<FakeMotion>(dlsym(xtst, "XTestFakeMotionEvent"));
    auto fakeButton = reinterpret_cast<FakeButton>(dlsym(xtst, "XTestFakeButtonEvent"));
    // XTranslateCoordinates comes from libX11, which x11 already loaded.
    auto translate = reinterpret_cast<Translate>(dlsym(x11.library, "XTranslateCoordinates"));
    ASSERT_TRUE(fakeMotion && fakeButton && translate);
    WindowClass windowClass;
    windowClass.name = "Clicks";
    windowClass.proc = clickProc;
    ASSERT_TRUE(RegisterClass(windowClass));
    // No style is set on this class, and the expectation below holds no WM_LBUTTONDBLCLK for the
    // quick repeats.
    Hwnd window = CreateWindow("Clicks", "Clicks", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, 0, 0);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(startPresenter());
    Msg message;
    auto spin = [&](auto done) {
        for (int i = 0; i < 1000000 && !done(); ++i) {
            PostMessage(window, MSG_PING, 0, 0);
            if (GetMessage(&message, 0, 0, 0) != 1) break;
            DispatchMessage(&message);
        }
    };
    const std::uint32_t before = presentedFrames();
    // The first frame comes first, so the display window exists with its title.
    spin([&] { return presentedFrames() != before; });
    Window shown = x11.windowNamed("Clicks");
    if (shown == 0) GTEST_SKIP() << "the display window is not an X window of this display";
    // A point of our window that lies on the screen, wherever the display window was placed.
    int rootX = 0, rootY = 0;
    Window child = 0;
    // Display-window point 250,250, inside the 300-pixel window, turned into root coordinates; a
    // negative result is off screen and fails the test.
    ASSERT_TRUE(translate(x11.display, shown, x11.rootWindow(x11.display), 250, 250, &rootX, &rootY, &child));
    ASSERT_GE(rootX, 0);
    ASSERT_GE(rootY, 0);
    clickMessages.clear();
    // In XTest's calls screen -1 means the current screen and delay 0 means at once.
    fakeMotion(x11.display, -1, rootX, rootY, 0);
    // Three press and release pairs with no delay between them, all flushed together.
    for (int click = 0; click < 3; ++click) {
        fakeButton(x11.display, 1, True, 0);
        fakeButton(x11.display, 1, False, 0);
    }
    x11.flush(x11.display);
    // Waits for six messages: three presses and three releases.
    spin([] { return clickMessages.size() >= 6; });
    const std::vector<unsigned> expected = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN,
                                            WM_LBUTTONUP,   WM_LBUTTONDOWN, WM_LBUTTONUP};
    EXPECT_EQ(clickMessages, expected);
    // libXtst stays loaded: the display's close calls back into it.
}

// What a window saw of a flood of input.
struct FloodCounts {
    // Atomics because the test resets and reads the counts between dispatches.
    std::atomic<int> moves{0};
    std::atomic<int> paints{0};
    std::atomic<int> closes{0};
    std::atomic<int> lastMoveX{-1};
};
FloodCounts flood;

// Counts moves and keeps the x of the latest, counts paints and passes them on, and keeps WM_CLOSE
// from the default handling.
LRESULT floodProc(Hwnd window, unsigned message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_MOUSEMOVE:
        ++flood.moves;
        flood.lastMoveX = lParamX(lParam);
        return 0;
    case WM_PAINT: ++flood.paints; break;
    case WM_CLOSE: ++flood.closes; return 0;  // the window stays, as after a quit question answered "No"
    default: break;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

TEST_F(WindowSystem, PresenterAndQueuesSurviveAnInputFlood) {
    WindowClass windowClass;
    windowClass.name = "Flood";
    windowClass.proc = floodProc;
    ASSERT_TRUE(RegisterClass(windowClass));
    Hwnd window = CreateWindow("Flood", "Flood", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, 0, 0);
    ASSERT_NE(window, 0u);
    pump();
    auto drain = [] {
        int retrieved = 0;
        Msg message;
        while (PeekMessage(&message, 0, 0, 0, PM_REMOVE)) {
            ++retrieved;
            DispatchMessage(&message);
        }
        return retrieved;
    };

    // Ten queues' worth of pointer moves and of repainting, then a close
    // request, all before the window thread looks at its queue again.
    const int floodSize = static_cast<int>(10 * MESSAGE_QUEUE_CAPACITY);
    flood.moves = flood.paints = flood.closes = 0;
    InputEvent move;
    move.kind = InputKind::MouseMove;
    move.y = 50;
    for (int i = 0; i < floodSize; ++i) {
        // x runs 0..199 and repeats, so the last move's x is (floodSize - 1) % 200.
        move.x = i % 200;
        postInputEvent(move);
    }
    int paintPostsRefused = 0;
    // Counts refused paint posts; a repeated WM_PAINT merges with the waiting one, so none is
    // expected to be refused.
    for (int i = 0; i < floodSize; ++i) paintPostsRefused += PostMessage(window, WM_PAINT, 0, 0) ? 0 : 1;
    InputEvent close;
    close.kind = InputKind::Close;
    postInputEvent(close);
    // Dispatches everything queued and answers how many messages that was.
    int retrieved = drain();
    EXPECT_EQ(flood.moves.load(), 1) << "pending pointer moves merge into one";
    EXPECT_EQ(flood.lastMoveX.load(), (floodSize - 1) % 200) << "the merged move carries the latest position";
    EXPECT_EQ(paintPostsRefused, 0) << "a repeated paint merges with the waiting one instead of filling the queue";
    EXPECT_EQ(flood.paints.load(), 1);
    EXPECT_EQ(flood.closes.load(), 1) << "the close request after the flood must reach the window";
    EXPECT_EQ(retrieved, 3) << "the flood left one move, one paint and the close waiting";

    // A full queue refuses other messages, and the caller hears of it.
    for (std::size_t i = 0; i < MESSAGE_QUEUE_CAPACITY; ++i) ASSERT_TRUE(PostMessage(window, MSG_A, i, 0));
    EXPECT_FALSE(PostMessage(window, MSG_A, 0, 0));
    // postInputEvent answers false for the refused close instead of dropping it unreported.
    EXPECT_FALSE(postInputEvent(close)) << "a close request that could not be posted must be reported";
    // Draining gives back exactly what fit.
    EXPECT_EQ(drain(), static_cast<int>(MESSAGE_QUEUE_CAPACITY));

    // The same through the display, where the presenter turns the display's
    // events into input: a flood of pointer motion, then the close request.
    if (isHeadless()) return;
    X11Client x11;
    if (!x11.display) return;
    // Presenting the first frame sets the display window's title, which windowNamed needs.
    ASSERT_TRUE(startPresenter());
    Msg message;
    std::uint32_t framesBefore = presentedFrames();
    for (int i = 0; i < 100000 && presentedFrames() == framesBefore; ++i) {
        PostMessage(window, MSG_PING, 0, 0);
        ASSERT_EQ(GetMessage(&message, 0, 0, 0), 1);
        DispatchMessage(&message);
    }
    Window shown = x11.windowNamed("Flood");
    if (shown == 0) return;
    drain();
    flood.moves = flood.closes = 0;
    flood.lastMoveX = -1;
    // floodSize motions and then one close request, flushed together.
    for (int i = 0; i < floodSize; ++i) x11.movePointer(shown, i % 200, 60);
    x11.requestClose(shown);
    x11.flush(x11.display);
    // Baseline for how many display events the presenter takes from its queue during this part.
    std::uint64_t servedBefore = presentedEvents();
    auto start = std::chrono::steady_clock::now();
    // Turns the loop until done() holds or a million turns pass, answering how many turns it took.
    auto spin = [&](auto done) {
        int spins = 0;
        for (; spins < 1000000 && !done(); ++spins) {
            PostMessage(window, MSG_PING, 0, 0);
            if (GetMessage(&message, 0, 0, 0) != 1) break;
            DispatchMessage(&message);
        }
        return spins;
    };
    int spinsToClose = spin([] { return flood.closes.load() != 0; });
    double secondsToClose = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(flood.closes.load(), 1) << "the display's close request after " << floodSize << " motions was lost";
    const int lastX = (floodSize - 1) % 200;
    // The close may arrive before the last motion is delivered, so a second spin waits for x =
    // (floodSize - 1) % 200.
    spin([&] { return flood.lastMoveX.load() == lastX; });
    double secondsToLastMotion = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(flood.lastMoveX.load(), lastX) << "the last motion's position must arrive";
    std::uint64_t served = presentedEvents() - servedBefore;
    // With motions merged as they arrive, fewer than half of floodSize events should be taken from
    // the display's queue.
    EXPECT_LT(served, static_cast<std::uint64_t>(floodSize / 2))
        << "pointer motions must merge as they arrive instead of filling the display's queue";
    // Figures for the record (--gtest_output=xml), not asserted: they depend on the machine.
    RecordProperty("spins_to_close", std::to_string(spinsToClose));
    RecordProperty("seconds_to_close", std::to_string(secondsToClose));
    RecordProperty("events_taken_from_queue", std::to_string(served));
    RecordProperty("display_events_per_second", std::to_string((floodSize + 1) / secondsToLastMotion));
}

// A message box answered by a click on its middle button or by a key, fed
// while the box shows; the desktop is photographed first.
enum class BoxInput { ClickMiddleButton, Key };
// Shared between the test and boxOwnerProc: the test sets input and key, and the procedure fills
// in shot and box while the box shows.
struct BoxScript {
    BoxInput input = BoxInput::Key;
    unsigned key = 0;
    std::vector<std::uint32_t> shot;
    Hwnd box = 0;
};
BoxScript boxScript;
// Posted before MessageBox is called, so the box's own loop is what serves it.
constexpr unsigned MSG_BOX_SHOWS = WM_USER + 5;

// The window under the box: served by the box's loop, it photographs the
// desktop and feeds the input the way the display would.
LRESULT boxOwnerProc(Hwnd window, unsigned message, WPARAM wParam, LPARAM lParam) {
    // Every other message takes the default path.
    if (message != MSG_BOX_SHOWS) return DefWindowProc(window, message, wParam, lParam);
    boxScript.shot = desktopPixels();
    // While the box shows it is the active window.
    boxScript.box = GetActiveWindow();
    Rect frame;
    // Without the box's rectangle there is nothing to aim at, and no input is fed.
    if (!GetWindowRect(boxScript.box, &frame)) return 0;
    InputEvent event;
    if (boxScript.input == BoxInput::ClickMiddleButton) {
        // The buttons sit centred along the bottom of the box, 12 pixels above the frame.
        event.x = (frame.left + frame.right) / 2;
        // 23 pixels above the box's bottom edge, on the button row.
        event.y = frame.bottom - 3 - 20;
        event.kind = InputKind::ButtonDown;
        // Fed as display input, so the box's loop handles it as a user's click.
        postInputEvent(event);
        event.kind = InputKind::ButtonUp;
        postInputEvent(event);
    } else {
        event.virtualKey = boxScript.key;
        event.kind = InputKind::KeyDown;
        postInputEvent(event);
        event.kind = InputKind::KeyUp;
        postInputEvent(event);
    }
    return 0;
}

TEST_F(WindowSystem, PresenterShowsMessageBoxesInTheDesktop) {
    if (isHeadless()) GTEST_SKIP() << "headless: message boxes write a line instead";
    WindowClass windowClass;
    windowClass.name = "BoxOwner";
    windowClass.proc = boxOwnerProc;
    windowClass.background = rgb(0, 0, 0);
    ASSERT_TRUE(RegisterClass(windowClass));
    // A black window over the whole desktop, so the box's shot has a fixed backdrop.
    Hwnd main = CreateWindow("BoxOwner", "KBT Q71 Vardex", WS_POPUP | WS_VISIBLE, 0, 0, DESKTOP_WIDTH, DESKTOP_HEIGHT, 0, 0);
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(startPresenter());
    pump();
    const char* text =
        "Quit the game now? The flight in progress ends here and is not saved; the campaign keeps its state "
        "as of the last debriefing.\rChoose Cancel to go back to the game.";
    struct Case {
        BoxInput input;
        unsigned key;
        int answer;
    };
    const Case cases[] = {
        {BoxInput::ClickMiddleButton, 0, IDNO},
        {BoxInput::Key, VK_RETURN, IDYES},  // the default button
        {BoxInput::Key, VK_ESCAPE, IDCANCEL},
    };
    std::vector<std::uint32_t> firstShot;
    for (const Case& c : cases) {
        // Reset per case so a stale box handle or shot from the previous case cannot pass.
        boxScript = BoxScript{};
        boxScript.input = c.input;
        boxScript.key = c.key;
        // Served by the box's own loop once the box is drawn.
        ASSERT_TRUE(PostMessage(main, MSG_BOX_SHOWS, 0, 0));
        testing::internal::CaptureStderr();
        // MessageBox runs its own loop, serving main's queue, until the fed input answers it.
        int answer = MessageBox(main, text, "KBT Q71 Vardex", MB_YESNOCANCEL | MB_ICONQUESTION | MB_SETFOREGROUND);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "the box shows in the desktop, not as a line";
        EXPECT_EQ(answer, c.answer) << "input " << static_cast<int>(c.input) << " key " << c.key;
        ASSERT_NE(boxScript.box, main) << "the box was the active window while it showed";
        // The box is destroyed once answered.
        EXPECT_FALSE(IsWindow(boxScript.box));
        EXPECT_EQ(GetActiveWindow(), main) << "the window under the box is active again";
        // Only the first case's shot is kept, taken before its click.
        if (firstShot.empty()) firstShot = boxScript.shot;
    }
    // The box as it first showed: title, wrapped text, three buttons, the first one the default.
    ASSERT_EQ(firstShot.size(), static_cast<std::size_t>(DESKTOP_WIDTH) * DESKTOP_HEIGHT);
    // Compared with a stored image of the same desktop size.
    EXPECT_TRUE(matchesGolden("tests/platform/golden/message_box.png", firstShot.data(), DESKTOP_WIDTH, DESKTOP_HEIGHT));

    // Asked from another thread, as the game thread asks (a fatal error, a
    // warning): the box waits there while this thread keeps the display going.
    // A click on the window below is no answer; the display's close request
    // cancels.
    std::atomic<int> fromOtherThread{0};
    // MessageBox blocks the asker thread; the box must still appear in this thread's desktop.
    std::thread asker([&] { fromOtherThread = MessageBox(main, text, "KBT Q71 Vardex", MB_OKCANCEL); });
    // One turn of this thread's loop: the posted ping makes GetMessage return, and the presenter
    // keeps running.
    auto turn = [&] {
        Msg message;
        PostMessage(main, MSG_PING, 0, 0);
        if (GetMessage(&message, 0, 0, 0) == 1) DispatchMessage(&message);
    };
    Hwnd box = main;
    // Turns until the active window is neither main nor none, meaning the box has shown, or until
    // the asker has answered.
    for (int i = 0; i < 1000000 && (box == main || box == 0) && fromOtherThread == 0; ++i) {
        turn();
        box = GetActiveWindow();
    }
    // Detached while still blocked, since joining would wait forever.
    if (box == main || box == 0) {
        if (fromOtherThread != 0)
            asker.join();
        else
            asker.detach();  // shown somewhere else, waiting for good
        FAIL() << "a box asked from another thread must show in the desktop; answered " << fromOtherThread.load();
    }
    InputEvent below;
    // 5,5 lies in main, outside the box.
    below.x = 5;
    below.y = 5;
    below.kind = InputKind::ButtonDown;
    postInputEvent(below);
    below.kind = InputKind::ButtonUp;
    postInputEvent(below);
    // One turn lets the click be handled before the active window is checked.
    turn();
    EXPECT_EQ(GetActiveWindow(), box) << "a click on the window below must not take it above the box";
    InputEvent close;
    close.kind = InputKind::Close;
    // The display's close request must answer the box with Cancel.
    postInputEvent(close);
    for (int i = 0; i < 1000000 && fromOtherThread == 0; ++i) turn();
    if (fromOtherThread == 0) {
        ADD_FAILURE() << "the close request did not answer the box";
        // Fallback: Escape, so the asker thread can still finish.
        below.kind = InputKind::KeyDown;
        below.virtualKey = VK_ESCAPE;
        postInputEvent(below);
        for (int i = 0; i < 1000000 && fromOtherThread == 0; ++i) turn();
    }
    if (fromOtherThread == 0) {
        // Still waiting after Escape: detached so the test can end.
        asker.detach();
        FAIL() << "the box from another thread takes no answer";
    }
    asker.join();
    EXPECT_EQ(fromOtherThread.load(), IDCANCEL);
    EXPECT_FALSE(IsWindow(box));
    EXPECT_EQ(GetActiveWindow(), main) << "the window under the box is active again";
    // Serves whatever the box left queued for main.
    pump();
}
}  // namespace
