// The built-in controls: what the user does to them reaches their parent as
// notifications, and they ask their parent for colours.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window.h"

using namespace plat;

namespace {

// Each test builds a visible 400 by 300 popup of the ControlParent class and creates its controls
// as children of it, so every notification, draw request and colour request lands in parentProc.
// Whatever parentProc must reach lives in statics, because a window procedure is a plain function
// with no pointer to the fixture.
class Controls : public ::testing::Test {
protected:
    void SetUp() override {
        resetWindowSystem();
        WindowClass parentClass;
        parentClass.name = "ControlParent";
        parentClass.proc = parentProc;
        ASSERT_TRUE(RegisterClass(parentClass));
        // The log and the brush are statics that outlive each test, so they are cleared here by
        // hand.
        notes().clear();
        brush = 0;
        parent = CreateWindow("ControlParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, 0, 0);
    }
    void TearDown() override { resetWindowSystem(); }

    static std::vector<std::string>& notes() {
        static std::vector<std::string> entries;
        return entries;
    }
    static inline Hbrush brush = 0;
    // Copied out of lParam, so tests can read the last draw request after the message has
    // returned.
    static inline DrawItem lastDraw;
    static LRESULT parentProc(Hwnd window, unsigned message, WPARAM wParam, LPARAM lParam) {
        switch (message) {
        case WM_COMMAND:
            // Logged as "command <id> <code>": the low word of wParam is the control's id, the
            // high word its notification code.
            notes().push_back("command " + std::to_string(loWord(wParam)) + " " + std::to_string(hiWord(wParam)));
            return 0;
        case WM_HSCROLL:
        case WM_VSCROLL:
            // Logs the low and high words of wParam, so "vscroll 8 0" means code 8 with 0 in the
            // high word.
            notes().push_back(std::string(message == WM_HSCROLL ? "h" : "v") + "scroll " + std::to_string(loWord(wParam)) +
                              " " + std::to_string(hiWord(wParam)));
            return 0;
        case WM_DRAWITEM:
            lastDraw = *reinterpret_cast<const DrawItem*>(lParam);
            notes().push_back("draw " + std::to_string(wParam));
            return 1;
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC:
        // The brush handed back as the result is what a control paints its background with; it
        // stays 0 until a test sets one.
        case WM_CTLCOLORLISTBOX: return static_cast<LRESULT>(brush);
        default: return DefWindowProc(window, message, wParam, lParam);
        }
    }
    // Every control is a visible child of the fixture's parent with caption "Go"; the id travels
    // in the menu-handle argument and comes back in the low word of each command.
    Hwnd control(const char* className, std::uint32_t style, int x, int y, int width, int height, int id) {
        return CreateWindowEx(0, className, "Go", WS_CHILD | WS_VISIBLE | style, x, y, width, height, parent,
                              static_cast<Hmenu>(id));
    }
    void click(int x, int y, std::uint32_t time) {
        InputEvent event;
        event.x = x;
        event.y = y;
        event.time = time;
        event.kind = InputKind::ButtonDown;
        postInputEvent(event);
        event.kind = InputKind::ButtonUp;
        postInputEvent(event);
        pumpUntilIdle();
    }
    // Keeps the notes that do not start with "draw" and empties the log, so each call sees only
    // what happened since the previous one.
    std::vector<std::string> commands() {
        std::vector<std::string> picked;
        for (const std::string& note : notes())
            if (note.rfind("draw", 0) != 0) picked.push_back(note);
        notes().clear();
        return picked;
    }

    Hwnd parent = 0;
};

TEST_F(Controls, ButtonsReportClicksAndKeepTheirCheckState) {
    Hwnd push = control("BUTTON", BS_PUSHBUTTON, 0, 0, 50, 20, 30);
    Hwnd check = control("BUTTON", BS_AUTOCHECKBOX | BS_PUSHLIKE, 60, 0, 50, 20, 31);
    Hwnd radioA = control("BUTTON", BS_AUTORADIOBUTTON, 120, 0, 50, 20, 32);
    Hwnd radioB = control("BUTTON", BS_AUTORADIOBUTTON, 180, 0, 50, 20, 33);
    Hwnd group = control("BUTTON", BS_GROUPBOX, 0, 100, 100, 50, 34);
    pumpUntilIdle();
    notes().clear();
    // Clicks lie 2000 time units apart, far more than the 100 that the owner-drawn test turns into
    // a double click, so each counts alone.
    click(10, 10, 1000);
    // The push-like auto check box toggles on every click, checked after this one and unchecked
    // after the next, and each click notifies with code 0.
    click(70, 10, 3000);
    EXPECT_EQ(SendMessage(check, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED));
    click(70, 10, 5000);
    EXPECT_EQ(SendMessage(check, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_UNCHECKED));
    click(130, 10, 7000);
    click(190, 10, 9000);
    EXPECT_EQ(SendMessage(radioA, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_UNCHECKED));
    EXPECT_EQ(SendMessage(radioB, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED));
    click(50, 120, 11000);  // a group box takes no clicks
    EXPECT_EQ(commands(), (std::vector<std::string>{"command 30 0", "command 31 0", "command 31 0", "command 32 0",
                                                    "command 33 0"}));
    // A press released outside the button is no click.
    InputEvent event;
    event.kind = InputKind::ButtonDown;
    event.x = 10;
    event.y = 10;
    event.time = 20000;
    postInputEvent(event);
    event.kind = InputKind::ButtonUp;
    // The release moves to x 300, outside the 50-pixel push button that took the press at x 10.
    event.x = 300;
    postInputEvent(event);
    pumpUntilIdle();
    EXPECT_TRUE(commands().empty());
    (void)push;
    (void)group;
}

TEST_F(Controls, OwnerDrawnButtonsAskTheirParentToDrawAndReportFocusAndDoubleClicks) {
    Hwnd drawn = control("BUTTON", BS_OWNERDRAW, 10, 10, 40, 30, 22 + 64 * 3);
    pumpUntilIdle();
    // Creating and pumping a visible owner-drawn button already asks the parent to draw it, with
    // its own 40 by 30 client rectangle and no state flags.
    EXPECT_EQ(lastDraw.controlId, static_cast<unsigned>(22 + 64 * 3));
    EXPECT_EQ(lastDraw.hwnd, drawn);
    EXPECT_EQ(lastDraw.rect.right, 40);
    EXPECT_EQ(lastDraw.rect.bottom, 30);
    EXPECT_EQ(lastDraw.state, 0u);
    notes().clear();
    InputEvent press;
    press.kind = InputKind::ButtonDown;
    press.x = 20;
    press.y = 20;
    press.time = 1000;
    postInputEvent(press);
    pumpUntilIdle();
    // Only the press has been pumped: the redraw it asks for marks the button both selected and
    // focused.
    EXPECT_EQ(lastDraw.state, ODS_SELECTED | ODS_FOCUS);
    press.kind = InputKind::ButtonUp;
    postInputEvent(press);
    press.kind = InputKind::ButtonDown;
    press.time = 1100;
    postInputEvent(press);
    press.kind = InputKind::ButtonUp;
    postInputEvent(press);
    pumpUntilIdle();
    const unsigned id = 22 + 64 * 3;
    // The first press logs code 6, its release the click code 0, and the quick second press and
    // release log one code 5 and no second click.
    EXPECT_EQ(commands(), (std::vector<std::string>{"command " + std::to_string(id) + " 6", "command " + std::to_string(id) + " 0",
                                                    "command " + std::to_string(id) + " 5"}));
}

TEST_F(Controls, ScrollBarsReportEveryCodeButNeverMoveThemselves) {
    Hwnd bar = control("SCROLLBAR", SBS_VERT, 300, 0, 16, 200, 16);
    ScrollInfo info;
    info.minimum = 0;
    info.maximum = 100;
    info.page = 10;
    info.position = 50;
    // Position 50 of 0..100 with page 10 puts the thumb near the middle of the 200-pixel bar.
    SetScrollInfo(bar, SB_CTL, info, true);
    pumpUntilIdle();
    notes().clear();
    click(308, 5, 1000);     // the up arrow
    click(308, 195, 3000);   // the down arrow
    click(308, 20, 5000);    // the track above the thumb
    click(308, 180, 7000);   // the track below the thumb
    // Each click logs its own code on the press, 0 to 3 for the four places, and code 8 on the
    // release.
    EXPECT_EQ(commands(), (std::vector<std::string>{"vscroll 0 0", "vscroll 8 0", "vscroll 1 0", "vscroll 8 0",
                                                    "vscroll 2 0", "vscroll 8 0", "vscroll 3 0", "vscroll 8 0"}));
    ScrollInfo after;
    GetScrollInfo(bar, SB_CTL, &after);
    // The bar only reports: nothing moves it, so the position is still 50 after four clicks.
    EXPECT_EQ(after.position, 50);
}

TEST_F(Controls, TrackbarsMoveThemselvesThenTellTheirParent) {
    Hwnd track = control("msctls_trackbar32", 0, 0, 50, 210, 20, 15);
    SendMessage(track, TBM_SETRANGE, 1, static_cast<LPARAM>(makeLong(0, 20)));
    SendMessage(track, TBM_SETPOS, 1, 10);
    SetFocus(track);
    pumpUntilIdle();
    notes().clear();
    struct Step {
        unsigned key;
        int position;
        std::string note;
    };
    // From 10, Left and Right move by one, Page Up by four (10 to 6), Page Down back to 10, Home
    // and End to the range ends 0 and 20; each step starts where the last ended.
    const Step steps[] = {{VK_LEFT, 9, "hscroll 0 0"}, {VK_RIGHT, 10, "hscroll 1 0"}, {VK_PRIOR, 6, "hscroll 2 0"},
                          {VK_NEXT, 10, "hscroll 3 0"}, {VK_HOME, 0, "hscroll 6 0"},  {VK_END, 20, "hscroll 7 0"}};
    for (const Step& step : steps) {
        SendMessage(track, WM_KEYDOWN, step.key, 0);
        EXPECT_EQ(SendMessage(track, TBM_GETPOS, 0, 0), step.position);
        SendMessage(track, WM_KEYUP, step.key, 0);
        // After the key-down and key-up the log holds the step's own code followed by 8, and
        // commands() empties it for the next step.
        EXPECT_EQ(commands(), (std::vector<std::string>{step.note, "hscroll 8 0"}));
    }
}

TEST_F(Controls, DropDownListsSelectByClickAndAnswerErrorsOutsideTheList) {
    Hwnd combo = control("COMBOBOX", CBS_DROPDOWNLIST, 10, 10, 100, 20, 10);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_EQ(SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("one")), 0);
    EXPECT_EQ(SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("two")), 1);
    EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 2);
    // Index 5 of 2 items is refused with CB_ERR and leaves the selection unset.
    EXPECT_EQ(SendMessage(combo, CB_SETCURSEL, 5, 0), CB_ERR);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_EQ(SendMessage(combo, CB_SETCURSEL, 0, 0), 0);
    char text[16] = {};
    // Copies item 1 into the buffer and answers its length, 3; index 2, one past the end, answers
    // CB_ERR.
    EXPECT_EQ(SendMessage(combo, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(text)), 3);
    EXPECT_STREQ(text, "two");
    EXPECT_EQ(SendMessage(combo, CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(text)), CB_ERR);
    pumpUntilIdle();
    notes().clear();
    click(50, 20, 1000);
    ASSERT_EQ(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0), 1);
    // One list line is the text height, at least 12, plus 2; with a 14-pixel font that is 16, and
    // the click lands at 30 + 16 + 8 = 54, the middle of the second item under the box's bottom
    // edge at 30.
    int line = (std::max(GetTextExtent(0, "", 0).cy, 12) + 2);
    click(50, 30 + line + line / 2, 3000);  // the second item of the list below the box
    EXPECT_EQ(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0), 0);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
    // Choosing by click closes the list, selects index 1 and notifies once, with code 1.
    EXPECT_EQ(commands(), (std::vector<std::string>{"command 10 1"}));
}

TEST_F(Controls, ControlsFillTheirBackgroundWithTheParentsBrush) {
    Hwnd button = control("BUTTON", BS_AUTOCHECKBOX, 0, 0, 60, 20, 1);
    (void)button;
    brush = CreateSolidBrush(rgb(0, 0, 200));
    pumpUntilIdle();
    // The pixel at x 55, y 10 lies inside the 60 by 20 check box; 0x0000C8 is rgb(0, 0, 200) in
    // the desktop's 0xRRGGBB layout, so the background came from the parent's brush.
    EXPECT_EQ(desktopPixels()[static_cast<std::size_t>(10) * DESKTOP_WIDTH + 55], 0x0000C8u);
}

}  // namespace
