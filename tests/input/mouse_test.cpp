/*
 * Checks the mouse handler against the plat pointer layer, which resetPointer clears and
 * cursorDisplayCount reads, with a negative count meaning hidden. The tests cover capture on
 * activation, relative motion, button bits, showing and hiding the cursor, and confinement to the
 * window while Display.in3D is set. SetUp starts each test in mouse mode 1 with a fresh record and
 * a visible cursor, then activates, which captures and hides the cursor.
 */
#include <gtest/gtest.h>

#include "hwacl/display.h"
#include "input/mouse.h"
#include "platform/pointer.h"

namespace {

// Packs a position as window messages do, with x in the low 16 bits and y in the next 16. For
// example, point(410, 295) is 295 << 16 | 410.
plat::LPARAM point(int x, int y) { return static_cast<plat::LPARAM>((y & 0xFFFF) << 16 | (x & 0xFFFF)); }

class MouseTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::resetPointer();
        SetMouseMode(1);
        Mouse = MouseStateRecord{};
        Mouse.cursorVisible = 1;
        ClearMouseState();
        Display.in3D = 0;
        // Activation captures in mode 1 and hides the cursor.
        MouseHandler(0, plat::WM_ACTIVATE, plat::WA_ACTIVE, 0);
    }
    void TearDown() override {
        Display.in3D = 0;
        plat::resetPointer();
    }
    void move(int x, int y) { MouseHandler(0, plat::WM_MOUSEMOVE, 0, point(x, y)); }
};

// The third move reports 10, -5 against the reference. GetMouseMotion hands that motion out once
// and then gives 0, 0, while GetMouseState still reports the absolute position 410, 295.
TEST_F(MouseTest, MotionIsReadOnce) {
    ASSERT_EQ(Mouse.captured, 1);
    move(400, 300);  // puts the pointer on the window's centre
    move(400, 300);  // the reference
    move(410, 295);
    std::int32_t dx = 0, dy = 0;
    GetMouseMotion(&dx, &dy);
    EXPECT_EQ(dx, 10);
    EXPECT_EQ(dy, -5);
    GetMouseMotion(&dx, &dy);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
    std::int32_t x, y, buttons;
    GetMouseState(&x, &y, &buttons);
    EXPECT_EQ(x, 410);
    EXPECT_EQ(y, 295);
}

// GetMouseButtons holds left as 1 and right as 2, so both give 3 and releasing left leaves 2.
TEST_F(MouseTest, BothButtonsGiveThree) {
    EXPECT_EQ(MouseHandler(0, plat::WM_LBUTTONDOWN, 0, 0), 1);
    EXPECT_EQ(MouseHandler(0, plat::WM_RBUTTONDOWN, 0, 0), 1);
    EXPECT_EQ(GetMouseButtons(), 3);
    MouseHandler(0, plat::WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(GetMouseButtons(), 2);
}

// Deactivation keeps the capture while the 3D display is on. With it off, the capture ends, the
// cursor shows, and button messages return 2.
TEST_F(MouseTest, CaptureKeptWhileTheGameDisplayIsOn) {
    Display.in3D = 1;
    MouseHandler(0, plat::WM_ACTIVATE, plat::WA_INACTIVE, 0);
    EXPECT_EQ(Mouse.captured, 1);
    Display.in3D = 0;
    MouseHandler(0, plat::WM_ACTIVATE, plat::WA_INACTIVE, 0);
    EXPECT_EQ(Mouse.captured, 0);
    EXPECT_GE(plat::cursorDisplayCount(), 0) << "ending the capture shows the cursor";
    EXPECT_EQ(MouseHandler(0, plat::WM_LBUTTONDOWN, 0, 0), 2) << "not captured: not handled";
}

// A move over the window frame shows a hidden cursor, and the next client move hides it again.
// After ShowMouseCursor(1), which returns 0 here, client moves leave the cursor shown.
TEST_F(MouseTest, FrameMoveShowsTheCursorAndTheNextMoveHidesIt) {
    ShowMouseCursor(0);
    ASSERT_LT(plat::cursorDisplayCount(), 0);
    MouseHandler(0, plat::WM_NCMOUSEMOVE, 0, 0);
    EXPECT_GE(plat::cursorDisplayCount(), 0);
    move(1, 1);
    EXPECT_LT(plat::cursorDisplayCount(), 0);
    EXPECT_EQ(ShowMouseCursor(1), 0);
    EXPECT_GE(plat::cursorDisplayCount(), 0);
    move(2, 2);
    EXPECT_GE(plat::cursorDisplayCount(), 0) << "a shown request stays shown";
}

// Uses a 320 x 200 popup at (100, 50). No clip is set while in3D is off. With it on,
// WM_WINDOWPOSCHANGED clips the pointer to Mouse.windowRect. SetMouseWindow(0) lifts the clip, and
// WM_DESTROY ends the capture.
TEST_F(MouseTest, ConfinedToTheWindowOnlyWhileTheGameDisplayShows) {
    plat::WindowClass windowClass;
    windowClass.name = "MouseTestWindow";
    windowClass.proc = plat::DefWindowProc;
    plat::RegisterClass(windowClass);
    const plat::Hwnd window = plat::CreateWindowEx(0, "MouseTestWindow", "", plat::WS_POPUP, 100, 50, 320, 200, 0, 0);
    ASSERT_NE(window, plat::Hwnd(0));
    plat::Rect rect;
    SetMouseWindow(window);
    EXPECT_FALSE(plat::GetClipCursor(&rect)) << "the desktop interface leaves the pointer free";
    Display.in3D = 1;
    MouseHandler(window, plat::WM_WINDOWPOSCHANGED, 0, 0);
    ASSERT_TRUE(plat::GetClipCursor(&rect));
    EXPECT_EQ(rect.left, Mouse.windowRect.left);
    EXPECT_EQ(rect.right - rect.left, Mouse.windowRect.right - Mouse.windowRect.left);
    EXPECT_GT(rect.right, rect.left);
    // Positions the display reports are kept inside: the edges are the
    // rectangle's first and last pixels.
    struct Case {
        int x, y, keptX, keptY;
    };
    const Case cases[] = {{0, 0, rect.left, rect.top},
                          {799, 599, rect.right - 1, rect.bottom - 1},
                          {rect.left + 5, rect.top + 6, rect.left + 5, rect.top + 6}};
    for (const Case& c : cases) {
        int x = c.x, y = c.y;
        plat::confinePoint(&x, &y);
        EXPECT_EQ(x, c.keptX) << c.x;
        EXPECT_EQ(y, c.keptY) << c.y;
    }
    SetMouseWindow(0);
    int x = 799, y = 599;
    plat::confinePoint(&x, &y);
    EXPECT_EQ(x, 799) << "a free pointer goes anywhere";
    EXPECT_FALSE(plat::GetClipCursor(&rect));
    MouseHandler(window, plat::WM_DESTROY, 0, 0);
    EXPECT_EQ(Mouse.captured, 0);
    plat::DestroyWindow(window);
}

}  // namespace
