// The window system's tree (z-order and the topmost band, the pending
// position, child lookup, enabling, mapping, dialog keys), its drawing
// objects (memory contexts, DIB sections and clipped copies, brushes, pens,
// fonts and boxed text) and its system colours. All on the test thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/font.h"
#include "platform/window.h"

using namespace plat;

namespace {

// Each test gets a freshly reset window system with one class, "TreeTest", whose procedure writes
// the names of the messages it handles into a shared log. Two static knobs let a test change how
// that procedure answers.
class WindowTree : public ::testing::Test {
protected:
    // The reset comes first so that windows, classes and timers left by an earlier test cannot
    // leak in. The class must be registered before any CreateWindow names it. The log and the
    // knobs are static and outlive a test, so they are put back here by hand.
    void SetUp() override {
        resetWindowSystem();
        WindowClass plain;
        plain.name = "TreeTest";
        plain.proc = proc;
        plain.style = CS_DBLCLKS;
        plain.background = rgb(0, 0, 0);
        ASSERT_TRUE(RegisterClass(plain));
        log().clear();
        rewriteX = -1;
        answerQueryOpen = 1;
    }
    // Reset again on the way out so the global window state does not reach the next suite.
    void TearDown() override { resetWindowSystem(); }

    // A function-local static shared by the static procedure and the test bodies. Entries pile up
    // across tests unless cleared, which SetUp does.
    static std::vector<std::string>& log() {
        static std::vector<std::string> entries;
        return entries;
    }
    // Below zero, the pending position is left alone. Zero or more overwrites its x in
    // WM_WINDOWPOSCHANGING and clears SWP_NOMOVE, so the new x is applied even by a call that
    // asked not to move.
    static inline int rewriteX = -1;
    // Returned for WM_QUERYOPEN. The restore test sets it to 0 and expects the minimised window to
    // stay minimised.
    static inline LRESULT answerQueryOpen = 1;
    // Logs each handled message by name and returns 0 for it; everything else goes to
    // DefWindowProc. A WM_COMMAND entry carries the low word of wParam (the id) and lParam, which
    // the dialog test matches against control handles.
    static LRESULT proc(Hwnd window, unsigned message, WPARAM wParam, LPARAM lParam) {
        switch (message) {
        case WM_WINDOWPOSCHANGING:
            log().push_back("changing");
            if (rewriteX >= 0) {
                // lParam points at the pending position that the caller applies after this message
                // returns, so a write here changes where the window ends up.
                auto* pos = reinterpret_cast<WindowPos*>(lParam);
                pos->x = rewriteX;
                pos->flags &= ~SWP_NOMOVE;
            }
            return 0;
        case WM_WINDOWPOSCHANGED: log().push_back("changed"); return 0;
        case WM_QUERYOPEN: log().push_back("queryopen"); return answerQueryOpen;
        case WM_SETCURSOR: log().push_back("setcursor"); return 0;
        case WM_LBUTTONDOWN: log().push_back("ldown"); return 0;
        case WM_COMMAND:
            log().push_back("command " + std::to_string(loWord(wParam)) + " " + std::to_string(lParam));
            return 0;
        case WM_SYSCOLORCHANGE: log().push_back("syscolor"); return 0;
        default: return DefWindowProc(window, message, wParam, lParam);
        }
    }
    // A visible top-level popup with no parent or menu; the extra style bits are added to WS_POPUP
    // | WS_VISIBLE.
    Hwnd popup(int x, int y, int width, int height, std::uint32_t extra = 0) {
        return CreateWindow("TreeTest", "", WS_POPUP | WS_VISIBLE | extra, x, y, width, height, 0, 0);
    }
    // The id travels in the menu-handle argument and comes back from GetDlgCtrlID. extra replaces
    // the default WS_VISIBLE: passing 0 makes a hidden child, and WS_VISIBLE | WS_DISABLED makes a
    // visible disabled one.
    Hwnd child(Hwnd parent, int x, int y, int width, int height, int id, std::uint32_t extra = WS_VISIBLE) {
        return CreateWindowEx(0, "TreeTest", "", WS_CHILD | extra, x, y, width, height, parent, static_cast<Hmenu>(id));
    }
    // Desktop pixels are row-major with DESKTOP_WIDTH per row, so (9, 9) is index 9 *
    // DESKTOP_WIDTH + 9. The assertions read the values as 0xRRGGBB.
    static std::uint32_t at(const std::vector<std::uint32_t>& desktop, int x, int y) {
        return desktop[static_cast<std::size_t>(y) * DESKTOP_WIDTH + static_cast<std::size_t>(x)];
    }
};

// topLevelZOrder lists top-level windows from bottom to top, so creating a, b, c in that order
// leaves c on top.
TEST_F(WindowTree, TopmostWindowsStayAboveTheOthers) {
    Hwnd a = popup(0, 0, 10, 10);
    Hwnd b = popup(0, 0, 10, 10);
    Hwnd c = popup(0, 0, 10, 10);
    EXPECT_EQ(topLevelZOrder(), (std::vector<Hwnd>{a, b, c}));
    // Making a topmost lifts it above every window outside the band.
    SetWindowPos(a, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_TRUE(IsTopmost(a));
    EXPECT_EQ(topLevelZOrder(), (std::vector<Hwnd>{b, c, a}));
    SetActiveWindow(b);  // activation brings b to the top of its band only
    EXPECT_EQ(topLevelZOrder(), (std::vector<Hwnd>{c, b, a}));
    // HWND_BOTTOM drops b below c again.
    SetWindowPos(b, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(topLevelZOrder(), (std::vector<Hwnd>{b, c, a}));
    SetWindowPos(b, c, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);  // below c: stays where it is
    EXPECT_EQ(topLevelZOrder(), (std::vector<Hwnd>{b, c, a}));
    // The second argument names the window to go directly below, so c ends up under b.
    SetWindowPos(c, b, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(topLevelZOrder(), (std::vector<Hwnd>{c, b, a}));
    // Leaving the band keeps a where it stands. It was already above b and c, so the order does
    // not change.
    SetWindowPos(a, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_FALSE(IsTopmost(a));
    EXPECT_EQ(topLevelZOrder(), (std::vector<Hwnd>{c, b, a}));
    // With a out of the band, HWND_TOP can now put c above it.
    SetWindowPos(c, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(topLevelZOrder(), (std::vector<Hwnd>{b, a, c}));
    // The desktop shows the top window where they overlap.
    EXPECT_NE(std::string::npos, dumpWindowTree().find("z=2"));
}

TEST_F(WindowTree, AnOwnedPopupStaysAboveItsOwner) {
    Hwnd owner = popup(0, 0, 10, 10);
    Hwnd owned = CreateWindow("TreeTest", "", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, owner, 0);
    Hwnd other = popup(0, 0, 10, 10);
    // The owned popup, created after its owner, starts above it like any newer window.
    EXPECT_EQ(topLevelZOrder(), (std::vector<Hwnd>{owner, owned, other}));
    // Activating the owner raises it and carries its owned popup along above it, so other drops
    // below both.
    SetActiveWindow(owner);
    EXPECT_EQ(topLevelZOrder(), (std::vector<Hwnd>{other, owner, owned}));
    // Sending the owned popup to the bottom still leaves it above its owner, so the order is
    // unchanged.
    SetWindowPos(owned, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(topLevelZOrder(), (std::vector<Hwnd>{other, owner, owned}));
}

TEST_F(WindowTree, ThePendingPositionCanBeRewrittenAndOnlyAChangeIsReported) {
    Hwnd window = popup(10, 10, 50, 50);
    log().clear();
    // The procedure will move the pending x to 77 while the call asks for 20. The requested y of
    // 20 is kept.
    rewriteX = 77;
    SetWindowPos(window, HWND_TOP, 20, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Rect rect;
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.left, 77);
    EXPECT_EQ(rect.top, 20);
    // One call yields exactly one changing message and one changed message.
    EXPECT_EQ(log(), (std::vector<std::string>{"changing", "changed"}));
    log().clear();
    SetWindowPos(window, HWND_TOP, 20, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);  // already there
    // The repeated call is again rewritten to x = 77, where the window already stands. Nothing
    // changes, so no changed message follows.
    EXPECT_EQ(log(), (std::vector<std::string>{"changing"}));
}

TEST_F(WindowTree, RestoringAMinimisedWindowAsksItAndPassesThroughThePendingPosition) {
    Hwnd window = popup(10, 10, 50, 50);
    ShowWindow(window, SW_MINIMIZE);
    // The window will refuse to open.
    answerQueryOpen = 0;
    log().clear();
    InputEvent restore;
    restore.kind = InputKind::Restore;
    postInputEvent(restore);
    // A refused restore leaves the window minimised. Only the question is sent; no position
    // messages follow.
    EXPECT_TRUE(IsIconic(window));
    EXPECT_EQ(log(), (std::vector<std::string>{"queryopen"}));
    answerQueryOpen = 1;
    // A rewrite to x = 0 shows that the restore passes through WM_WINDOWPOSCHANGING like any move:
    // the window comes back at 0 rather than its old 10.
    rewriteX = 0;
    postInputEvent(restore);
    EXPECT_FALSE(IsIconic(window));
    Rect rect;
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.left, 0);
    // Entry 0 is the refused query. The accepted query at 1 is followed by the position change at
    // 2.
    EXPECT_EQ(log()[1], "queryopen");
    EXPECT_EQ(log()[2], "changing");
}

TEST_F(WindowTree, ChildLookupSkipsHiddenAndDisabledChildrenAndFollowsTheirZOrder) {
    // The parent covers screen 100 to 299 both ways. Points given to ChildWindowFromPointEx are in
    // the parent's client coordinates.
    Hwnd parent = popup(100, 100, 200, 200);
    Hwnd first = child(parent, 10, 10, 50, 50, 1);
    Hwnd second = child(parent, 30, 30, 50, 50, 2);
    Hwnd hidden = child(parent, 100, 100, 20, 20, 3, 0);
    Hwnd disabled = child(parent, 150, 150, 20, 20, 4, WS_VISIBLE | WS_DISABLED);
    EXPECT_EQ(ChildWindowFromPointEx(parent, Point{40, 40}, CWP_ALL), second);  // the later child is on top
    // Sending second to the bottom makes first the child found at (40, 40), where the two overlap.
    SetWindowPos(second, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(ChildWindowFromPointEx(parent, Point{40, 40}, CWP_ALL), first);
    // CWP_ALL returns even the hidden child.
    EXPECT_EQ(ChildWindowFromPointEx(parent, Point{105, 105}, CWP_ALL), hidden);
    // With the hidden child skipped, a point inside the parent but in no counted child gives the
    // parent itself.
    EXPECT_EQ(ChildWindowFromPointEx(parent, Point{105, 105}, CWP_SKIPINVISIBLE), parent);
    // Skipping invisible children does not skip a disabled one; only CWP_SKIPDISABLED does.
    EXPECT_EQ(ChildWindowFromPointEx(parent, Point{155, 155}, CWP_SKIPINVISIBLE), disabled);
    EXPECT_EQ(ChildWindowFromPointEx(parent, Point{155, 155}, CWP_SKIPDISABLED), parent);
    // x = 250 lies past the parent's 200 width, so nothing is found and 0 is returned.
    EXPECT_EQ(ChildWindowFromPointEx(parent, Point{250, 10}, CWP_ALL), 0u);
    EXPECT_EQ(GetDlgCtrlID(second), 2);
    EXPECT_EQ(GetDlgItem(parent, 4), disabled);
    Point point{5, 6};
    // 5 in first's client, plus first's offset of 10, plus the parent's screen 100, gives 115;
    // likewise 6 + 10 + 100 = 116. So the parent's client origin sits at its window origin here.
    ClientToScreen(first, &point);
    EXPECT_EQ(point.x, 115);
    EXPECT_EQ(point.y, 116);
    // Back into the parent's client: 115 - 100 = 15 and 116 - 100 = 16.
    ScreenToClient(parent, &point);
    EXPECT_EQ(point.x, 15);
    EXPECT_EQ(point.y, 16);
}

TEST_F(WindowTree, DisabledWindowsGetNoMouseInputAndEveryMouseMessageFollowsASetCursor) {
    Hwnd window = popup(0, 0, 100, 100);
    InputEvent press;
    press.kind = InputKind::ButtonDown;
    press.x = 10;
    press.y = 10;
    // A press at (10, 10) lands inside the window's client.
    postInputEvent(press);
    pumpUntilIdle();
    std::vector<std::string> seen = log();
    auto down = std::find(seen.begin(), seen.end(), "ldown");
    ASSERT_NE(down, seen.end());
    ASSERT_NE(down, seen.begin());
    // The setcursor message comes directly before the button message.
    EXPECT_EQ(*(down - 1), "setcursor");
    log().clear();
    // The return is false when the window was enabled before the call, and true when it was
    // disabled, as the last line checks.
    EXPECT_FALSE(EnableWindow(window, false));
    EXPECT_FALSE(IsWindowEnabled(window));
    press.time = 5000;
    postInputEvent(press);
    pumpUntilIdle();
    // The disabled window gets no button message at all.
    EXPECT_EQ(std::count(log().begin(), log().end(), "ldown"), 0);
    EXPECT_TRUE(EnableWindow(window, true));
}

TEST_F(WindowTree, AdjustedRectanglesGiveTheClientAskedFor) {
    // Three styles times two extended styles gives six cases.
    for (std::uint32_t style : {WS_POPUP, WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_POPUP | WS_THICKFRAME}) {
        for (std::uint32_t exStyle : {0u, WS_EX_CLIENTEDGE}) {
            // The client area wanted: 200 by 100, with its top-left at (50, 60).
            Rect rect{50, 60, 250, 160};
            // The rectangle grows outward by whatever frame, caption or edge the styles add, so a
            // window made with it has exactly the client size and origin asked for.
            AdjustWindowRectEx(&rect, style, false, exStyle);
            Hwnd window = CreateWindowEx(exStyle, "TreeTest", "", style, rect.left, rect.top, rect.right - rect.left,
                                         rect.bottom - rect.top, 0, 0);
            Rect client;
            GetClientRect(window, &client);
            EXPECT_EQ(client.right, 200) << std::hex << style << " " << exStyle;
            EXPECT_EQ(client.bottom, 100) << std::hex << style << " " << exStyle;
            Point origin;
            ClientToScreen(window, &origin);
            EXPECT_EQ(origin.x, 50);
            EXPECT_EQ(origin.y, 60);
            // Each case destroys its window so the next case starts without it.
            DestroyWindow(window);
        }
    }
}

TEST_F(WindowTree, DialogKeysMoveTheFocusAndSendCommandsOneAndTwo) {
    Hwnd dialog = popup(0, 0, 200, 200);
    Hwnd ok = child(dialog, 0, 0, 10, 10, 1);
    // The disabled control between ok and cancel is passed over by Tab.
    Hwnd skipped = child(dialog, 20, 0, 10, 10, 7, WS_VISIBLE | WS_DISABLED);
    Hwnd cancel = child(dialog, 40, 0, 10, 10, 2);
    (void)skipped;
    SetFocus(ok);
    Msg tab{ok, WM_KEYDOWN, VK_TAB, 0, 0};
    // Tab is consumed. Focus goes from ok past the disabled control to cancel, and a second Tab
    // wraps back to ok.
    EXPECT_TRUE(IsDialogMessage(dialog, &tab));
    EXPECT_EQ(GetFocus(), cancel);
    EXPECT_TRUE(IsDialogMessage(dialog, &tab));
    EXPECT_EQ(GetFocus(), ok);
    Msg escape{ok, WM_KEYDOWN, VK_ESCAPE, 0, 0};
    Msg enter{ok, WM_KEYDOWN, VK_RETURN, 0, 0};
    Msg letter{ok, WM_KEYDOWN, 'A', 0, 0};
    Hwnd other = popup(0, 0, 10, 10);
    Msg elsewhere{other, WM_KEYDOWN, VK_RETURN, 0, 0};
    // A plain letter key is left to the caller. So is any message for a window outside the dialog,
    // even Enter.
    EXPECT_FALSE(IsDialogMessage(dialog, &letter));
    EXPECT_FALSE(IsDialogMessage(dialog, &elsewhere));
    log().clear();
    // Enter and Escape are consumed and become WM_COMMAND 1 and 2, delivered by the pump. Their
    // lParam is the control with that id: ok for 1, cancel for 2.
    EXPECT_TRUE(IsDialogMessage(dialog, &enter));
    EXPECT_TRUE(IsDialogMessage(dialog, &escape));
    pumpUntilIdle();
    std::vector<std::string> commands;
    for (const std::string& entry : log())
        if (entry.rfind("command", 0) == 0) commands.push_back(entry);
    EXPECT_EQ(commands, (std::vector<std::string>{"command 1 " + std::to_string(ok), "command 2 " + std::to_string(cancel)}));
}

TEST_F(WindowTree, TimersComeAfterEverythingElseAndStopWhenKilled) {
    Hwnd window = popup(0, 0, 10, 10);
    // The queue is drained first so that only the posted message and the timer are waiting.
    pumpUntilIdle();
    const std::uint32_t started = msClock();  // read before the timer starts counting
    EXPECT_EQ(SetTimer(window, 7, 1), 7u);   // raised to the minimum interval
    PostMessage(window, WM_USER, 0, 0);
    Msg message;
    // The posted message comes first, even though it was posted after the timer was set.
    ASSERT_EQ(GetMessage(&message, 0, 0, 0), 1);
    EXPECT_EQ(message.message, WM_USER);
    ASSERT_EQ(GetMessage(&message, 0, 0, 0), 1);  // waits for the timer
    EXPECT_EQ(message.message, WM_TIMER);
    EXPECT_EQ(message.wParam, 7u);
    EXPECT_EQ(message.hwnd, window);
    // The wait lasted at least the minimum interval, so the asked-for 1 ms was raised.
    EXPECT_GE(msClock() - started, TIMER_MINIMUM_MS);
    EXPECT_TRUE(KillTimer(window, 7));
    // A second kill of the same id fails because the timer is already gone.
    EXPECT_FALSE(KillTimer(window, 7));
    // A handle that names no window gets no timer, and 0 is returned.
    EXPECT_EQ(SetTimer(0x7777, 1, 10), 0u);
    SetTimer(window, 8, 10);
    DestroyWindow(window);
    EXPECT_FALSE(KillTimer(window, 8));  // a window's timers go with it
}

TEST_F(WindowTree, AnotherThreadHidesAWindowWithoutWaitingForItsOwner) {
    Hwnd window = popup(0, 0, 50, 50);
    SetFocus(window);
    pumpUntilIdle();
    // This thread never serves its messages meanwhile: a hide that sent one would hang.
    bool wasVisible = true;
    // ShowWindowAsync runs on another thread and returns whether the window was visible. The join
    // makes its effects visible before the checks.
    std::thread other([&] { wasVisible = ShowWindowAsync(window, SW_HIDE); });
    other.join();
    EXPECT_TRUE(wasVisible);
    EXPECT_FALSE(IsWindowVisible(window));
    // Hiding the active, focused window leaves no active window and no focus.
    EXPECT_EQ(GetActiveWindow(), 0u);
    EXPECT_EQ(GetFocus(), 0u);
    // The window is already hidden, so the returned previous visibility is false.
    EXPECT_TRUE(ShowWindowAsync(window, SW_HIDE) == false);  // own thread: plain ShowWindow
}

// ---- drawing objects -------------------------------------------------------------------------------

TEST_F(WindowTree, CopiesAreClippedToTheSourceAndTheDestinationAndUseTheColourTableOfTheMoment) {
    // A 4 by 4 eight-bit section, all colour index 1, is copied into a 10 by 10 window at the
    // desktop's origin, so window and desktop coordinates agree.
    Hwnd window = popup(0, 0, 10, 10);
    pumpUntilIdle();
    // RgbQuad is blue, green, red, reserved, so entry 1 is red and every other entry is black.
    RgbQuad colours[256] = {};
    colours[1] = RgbQuad{0, 0, 255, 0};  // red
    std::uint8_t* bits = nullptr;
    Hbitmap bitmap = CreateDIBSection8(4, 4, colours, &bits);
    ASSERT_NE(bitmap, 0u);
    // The 16 bytes are the 4 × 4 pixels, one index each.
    std::memset(bits, 1, 16);
    Hdc memory = CreateCompatibleDC(0);
    SelectObject(memory, bitmap);
    Hdc hdc = GetDC(window);
    std::vector<std::uint32_t> before = desktopPixels();
    EXPECT_TRUE(BitBlt(hdc, 8, 8, 4, 4, memory, 0, 0));  // runs off the window's right and bottom
    EXPECT_TRUE(BitBlt(hdc, 0, 0, 10, 10, memory, 2, 2));  // only 2x2 of the source is left
    EXPECT_TRUE(BitBlt(hdc, 5, 0, 4, 1, memory, -2, 0));   // starts left of the source
    std::vector<std::uint32_t> after = desktopPixels();
    // Only (8..9, 8..9) of the first copy lands. (10, 10) is outside the window and keeps its old
    // pixel.
    EXPECT_EQ(at(after, 9, 9), 0xFF0000u);
    EXPECT_EQ(at(after, 10, 10), at(before, 10, 10));
    // In the second copy, source (2, 2) leaves a 2 by 2 area, so window (0..1, 0..1) turns red and
    // (2, 2) does not.
    EXPECT_EQ(at(after, 1, 1), 0xFF0000u);
    EXPECT_EQ(at(after, 2, 2), at(before, 2, 2));
    // In the third copy, source x of -2 and -1 are off the bitmap, so window x 5 and 6 keep their
    // pixels. Window x 7 and 8 get source 0 and 1, and x 9 lies past the 4-wide copy.
    EXPECT_EQ(at(after, 6, 0), at(before, 6, 0));
    EXPECT_EQ(at(after, 7, 0), 0xFF0000u);
    EXPECT_EQ(at(after, 8, 0), 0xFF0000u);
    EXPECT_EQ(at(after, 9, 0), at(before, 9, 0));
    RgbQuad green{0, 255, 0, 0};
    // Entry 1 becomes green; the call reports one entry set.
    EXPECT_EQ(SetDIBColorTable(memory, 1, 1, &green), 1u);
    // Starting at 255, only one of the five entries fits in the 256-entry table.
    EXPECT_EQ(SetDIBColorTable(memory, 255, 5, colours), 1u);  // cut at the table's end
    // The copy uses the table as it is now, so the pixel that was red comes out green.
    BitBlt(hdc, 0, 0, 1, 1, memory, 0, 0);
    EXPECT_EQ(desktopPixels()[0], 0x00FF00u);
    ReleaseDC(window, hdc);
    // A selected bitmap cannot be deleted; once its context is gone it can.
    EXPECT_FALSE(DeleteObject(bitmap));
    EXPECT_TRUE(DeleteDC(memory));
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_FALSE(IsGdiObject(bitmap));
    EXPECT_NE(CreateSolidBrush(0), bitmap);  // handles are never reused
}

TEST_F(WindowTree, AChildDrawsOnlyInsideItselfAndItsParent) {
    // The child spans desktop (30, 30) to (49, 49), but the parent ends at 39.
    Hwnd parent = popup(0, 0, 40, 40);
    Hwnd inner = child(parent, 30, 30, 20, 20, 1);
    pumpUntilIdle();
    std::vector<std::uint32_t> before = desktopPixels();
    Hdc hdc = GetDC(inner);
    // The rectangle starts 5 left of and above the child. Clipping to the child stops it at
    // desktop 30, and clipping to the parent stops it at 39.
    FillRect(hdc, Rect{-5, -5, 20, 20}, rgb(0, 0, 255));
    ReleaseDC(inner, hdc);
    std::vector<std::uint32_t> after = desktopPixels();
    EXPECT_EQ(at(after, 30, 30), 0x0000FFu);
    EXPECT_EQ(at(after, 39, 39), 0x0000FFu);
    // (29, 29) lies inside the requested rectangle but outside the child.
    EXPECT_EQ(at(after, 29, 29), at(before, 29, 29));
    EXPECT_EQ(at(after, 40, 40), at(before, 40, 40));
}

TEST_F(WindowTree, AChildDoesNotDrawOverItsHigherSiblings) {
    // lower covers (10..49). higher, created later, covers (30..69). They overlap at (30..49).
    Hwnd parent = popup(0, 0, 100, 100);
    Hwnd lower = child(parent, 10, 10, 40, 40, 1);
    Hwnd higher = child(parent, 30, 30, 40, 40, 2);
    pumpUntilIdle();
    Hdc top = GetDC(higher);
    FillRect(top, Rect{0, 0, 40, 40}, rgb(0, 255, 0));
    ReleaseDC(higher, top);
    Hdc hdc = GetDC(lower);
    FillRect(hdc, Rect{0, 0, 40, 40}, rgb(255, 0, 0));
    ReleaseDC(lower, hdc);
    std::vector<std::uint32_t> desktop = desktopPixels();
    // (15, 15) belongs to lower only.
    EXPECT_EQ(at(desktop, 15, 15), 0xFF0000u);
    EXPECT_EQ(at(desktop, 35, 35), 0x00FF00u) << "the higher sibling keeps its pixels";
    // Once higher is sent below lower, lower's fill covers the overlap too.
    SetWindowPos(higher, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    hdc = GetDC(lower);
    FillRect(hdc, Rect{0, 0, 40, 40}, rgb(255, 0, 0));
    ReleaseDC(lower, hdc);
    EXPECT_EQ(at(desktopPixels(), 35, 35), 0xFF0000u) << "now it is below";
}

TEST_F(WindowTree, BrushesPensAndTextDrawIntoEightBitSections) {
    RgbQuad colours[256] = {};
    // Index 1 is white, index 2 is red 200, and index 0 stays black.
    colours[1] = RgbQuad{255, 255, 255, 0};
    colours[2] = RgbQuad{0, 0, 200, 0};
    std::uint8_t* bits = nullptr;
    Hbitmap bitmap = CreateDIBSection8(60, 20, colours, &bits);
    Hdc memory = CreateCompatibleDC(0);
    SelectObject(memory, bitmap);
    // Red 190 is nearer to index 2's red 200 than to black or white.
    Hbrush brush = CreateSolidBrush(rgb(190, 0, 0));
    EXPECT_TRUE(FillRectBrush(memory, Rect{0, 0, 60, 20}, brush));
    EXPECT_EQ(bits[0], 2);  // the nearest entry
    // Transparent mode leaves the background alone, so only text pixels change.
    SetBkMode(memory, TRANSPARENT);
    SetTextColor(memory, rgb(255, 255, 255));
    ASSERT_TRUE(TextOut(memory, 2, 2, "Hi", 2));
    int text = 0;
    // Each of the 60 × 20 pixels must be either the fill index 2 or the text index 1.
    for (int i = 0; i < 60 * 20; ++i) {
        ASSERT_TRUE(bits[i] == 1 || bits[i] == 2) << "unblended: only the two indexes";
        text += bits[i] == 1;
    }
    EXPECT_GT(text, 5);
    // Black maps to index 0.
    Hpen pen = CreatePen(rgb(0, 0, 0));
    SelectObject(memory, pen);
    // The line runs from (0, 19) to (10, 19), the bottom row; row 19 starts at byte 19 × 60.
    Point line[2] = {Point{0, 19}, Point{10, 19}};
    EXPECT_TRUE(Polyline(memory, line, 2));
    // Pixels 0 and 9 are drawn. Pixel 10, the end point, keeps the fill.
    EXPECT_EQ(bits[19 * 60 + 0], 0);
    EXPECT_EQ(bits[19 * 60 + 9], 0);
    EXPECT_EQ(bits[19 * 60 + 10], 2);  // the last point is not drawn
    // The pen is still selected, so it cannot be deleted until its context is.
    EXPECT_FALSE(DeleteObject(pen));
    DeleteDC(memory);
    EXPECT_TRUE(DeleteObject(pen));
}

TEST_F(WindowTree, FontsFollowFaceHeightAndWeight) {
    // Face names map to font files regardless of case, and the weight picks the bold file.
    EXPECT_STREQ(fontFileFor("MS Sans Serif", 400), "DejaVuSans.ttf");
    EXPECT_STREQ(fontFileFor("Arial", 700), "DejaVuSans-Bold.ttf");
    // Weight 600 already counts as bold; 599 does not.
    EXPECT_STREQ(fontFileFor("dejavu serif", 600), "DejaVuSerif-Bold.ttf");
    EXPECT_STREQ(fontFileFor("DejaVu Sans Mono", 599), "DejaVuSansMono.ttf");
    // A positive height asks for the cell and a negative one for the em.
    Hfont cell20 = CreateFont(20, 0, 0, 0, 400, false, "MS Sans Serif");
    Hfont em20 = CreateFont(-20, 0, 0, 0, 400, false, "MS Sans Serif");
    Hfont bold = CreateFont(20, 0, 0, 0, 700, false, "MS Sans Serif");
    Hfont unknown = CreateFont(20, 0, 0, 0, 400, false, "No Such Face");
    ASSERT_NE(cell20, 0u);
    EXPECT_NEAR(FontHeight(cell20), 20, 1);
    EXPECT_GT(FontHeight(em20), FontHeight(cell20));  // the em is smaller than the cell it sits in
    Hwnd window = popup(0, 0, 300, 100);
    Hdc hdc = GetDC(window);
    // Each font is selected into the same context before measuring. The last one selected stays in
    // place.
    auto width = [&](Hfont font) {
        SelectObject(hdc, font);
        return GetTextExtent(hdc, "Wide words", 10).cx;
    };
    EXPECT_GT(width(bold), width(cell20));
    // An unknown face gets the same font as MS Sans Serif, so the widths are equal.
    EXPECT_EQ(width(unknown), width(cell20));
    ReleaseDC(window, hdc);
}

TEST_F(WindowTree, BoxedTextBreaksAtSpacesAndCentresEachLine) {
    Hwnd window = popup(0, 0, 300, 100);
    pumpUntilIdle();
    Hdc hdc = GetDC(window);
    // An empty string's extent gives the line height.
    int line = GetTextExtent(hdc, "", 0).cy;
    int word = GetTextExtent(hdc, "alpha", 5).cx;
    // The box is wide enough for "alpha" plus 2 but not for two words and a space, so each word
    // takes its own line.
    Rect box{0, 0, word + 2, 100};
    Rect measure = box;
    // With DT_CALCRECT nothing is drawn. The return is the text height and the rectangle's bottom
    // is set: 3 lines.
    EXPECT_EQ(DrawText(hdc, "alpha beta gamma", -1, &measure, DT_WORDBREAK | DT_CALCRECT), 3 * line);
    EXPECT_EQ(measure.bottom, 3 * line);
    // A zero-width rectangle at x = 10: right becomes 10 plus the word's width.
    Rect single{10, 0, 10, 0};
    DrawText(hdc, "alpha", -1, &single, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(single.right, 10 + word);
    SetTextColor(hdc, rgb(255, 255, 0));
    SetBkMode(hdc, TRANSPARENT);
    Rect wide{0, 0, 300, 50};
    // One character centred in a box 300 wide.
    DrawText(hdc, "x", 1, &wide, DT_CENTER | DT_WORDBREAK);
    ReleaseDC(window, hdc);
    std::vector<std::uint32_t> desktop = desktopPixels();
    int left = 300;
    int right = -1;
    // Scans the first line's rows for any pixel with red or green set, which is the yellow text on
    // the black class background.
    for (int y = 0; y < line; ++y)
        for (int x = 0; x < 300; ++x)
            if ((at(desktop, x, y) & 0xFFFF00u) != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GE(right, left);
    // The midpoint of the drawn columns must lie within 4 of 150.
    EXPECT_NEAR((left + right) / 2, 150, 4) << "a centred line sits in the middle of its box";
}

// ---- system colours -----------------------------------------------------------------------------------

TEST_F(WindowTree, SystemColoursAreOursAndTheBareDesktopIsColourOne) {
    // Before any window exists, the bare desktop pixel at (0, 0) shows the background colour.
    std::vector<std::uint32_t> desktop = desktopPixels();
    ColorRef background = GetSysColor(COLOR_BACKGROUND);
    // The ColorRef holds red in its low byte, while the desktop pixel holds it in its high byte.
    // So red and blue swap: 0x00BBGGRR becomes 0xRRGGBB.
    EXPECT_EQ(at(desktop, 0, 0), ((background & 0xFF) << 16) | (background & 0xFF00) | ((background >> 16) & 0xFF));
    Hwnd window = popup(0, 0, 10, 10);
    // Index 30 is accepted.
    int indexes[2] = {COLOR_BACKGROUND, 30};
    ColorRef colours[2] = {rgb(0, 0, 255), rgb(1, 1, 1)};
    int bad = 31;
    // Index 31 is out of range, so the whole call fails.
    EXPECT_FALSE(SetSysColors(1, &bad, colours));
    EXPECT_TRUE(SetSysColors(2, indexes, colours));
    EXPECT_EQ(GetSysColor(30), rgb(1, 1, 1));
    // (400, 400) is far from the window, so it shows the bare desktop, now blue.
    EXPECT_EQ(at(desktopPixels(), 400, 400), 0x0000FFu);
    pumpUntilIdle();
    // Exactly one WM_SYSCOLORCHANGE reaches the window after the change.
    EXPECT_EQ(std::count(log().begin(), log().end(), "syscolor"), 1);
    (void)window;
    // A reset puts the default colours back.
    resetWindowSystem();
    EXPECT_EQ(GetSysColor(COLOR_BACKGROUND), background);
}

}  // namespace
