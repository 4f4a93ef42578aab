// The control layer, owner-drawn buttons and tooltips, driven with the test
// thread as the window thread: styles and records, pixels and events, timer
// choices (the tooltip timer's expiry is called directly: a test clock).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gui/controls.h"
#include "gui/guievent.h"
#include "gui/ownerdraw.h"
#include "gui/tooltip.h"
#include "platform/filedialog.h"
#include "tests/gui/guifixture.h"
#include "tests/support/fatal_throw.h"
#include "tests/support/workdir.h"

namespace {

// Opens window 33 for each test. TearDown flushes queued GUI events so they don't reach the next
// test.
class ControlTest : public GuiThreadTest {
protected:
    void SetUp() override {
        GuiThreadTest::SetUp();
        open(window_, 33, 100, 100, 300, 200);
    }
    void TearDown() override {
        FlushGuiEvents();
        GuiThreadTest::TearDown();
    }
    plat::Rect rectOf(plat::Hwnd handle) {
        plat::Rect rect;
        plat::GetWindowRect(handle, &rect);
        return rect;
    }
    // Drains the event queue. Each event is copied before DropGuiEvent removes it.
    std::vector<GuiEvent> takeEvents() {
        std::vector<GuiEvent> events;
        while (GuiEvent* event = PeekGuiEvent()) {
            events.push_back(*event);
            DropGuiEvent();
        }
        return events;
    }
    GuiWindow window_;
};

TEST_F(ControlTest, ButtonKindsGiveTheirStyles) {
    struct Case {
        int kind;
        std::uint32_t style, exStyle;
    };
    // Kinds 12, 16, 19 and 22 add the client edge. A kind not in this table, such as 3, gets a
    // plain push button.
    const Case cases[] = {
        {10, plat::BS_PUSHBUTTON, 0},
        {12, plat::BS_PUSHBUTTON, plat::WS_EX_CLIENTEDGE},
        {14, plat::BS_AUTORADIOBUTTON, 0},
        {15, plat::BS_PUSHLIKE | plat::BS_AUTORADIOBUTTON, 0},
        {16, plat::BS_PUSHLIKE | plat::BS_AUTORADIOBUTTON, plat::WS_EX_CLIENTEDGE},
        {17, plat::BS_AUTOCHECKBOX, 0},
        {18, plat::BS_PUSHLIKE | plat::BS_AUTOCHECKBOX, 0},
        {19, plat::BS_PUSHLIKE | plat::BS_AUTOCHECKBOX, plat::WS_EX_CLIENTEDGE},
        {21, plat::BS_GROUPBOX, 0},
        {22, plat::BS_GROUPBOX, plat::WS_EX_CLIENTEDGE},
        {3, plat::BS_PUSHBUTTON, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ButtonRecord record;
        record.text = "b";
        record.width = 40;
        record.height = 20;
        AddButton(&record, &window_, c.kind);
        ASSERT_GE(record.slot, 0);
        plat::Hwnd handle = Gui.buttons.entries[record.slot].hwnd;
        // Only the low 16 bits hold the button style.
        EXPECT_EQ(plat::GetWindowStyle(handle) & 0xFFFFu, c.style);
        EXPECT_EQ(plat::GetWindowExStyle(handle) & plat::WS_EX_CLIENTEDGE, c.exStyle);
        // The control id is slot * 64 + 20, so slot 2 gets 148.
        EXPECT_EQ(plat::GetDlgCtrlID(handle), record.slot * 64 + 20);
    }
}

TEST_F(ControlTest, OneShotStylesGoToTheNextControlAndGroupBoxesOnlyClearThem) {
    ButtonRecord group, next, plain;
    // A style added by AddCreationStyles is pending for the next control only.
    AddCreationStyles(plat::WS_BORDER, 0);
    // A group box does not take the pending border but does clear it, so the push button after it
    // has no border either.
    AddButton(&group, &window_, 21);
    EXPECT_EQ(plat::GetWindowStyle(Gui.buttons.entries[group.slot].hwnd) & plat::WS_BORDER, 0u);
    AddButton(&next, &window_, 10);
    EXPECT_EQ(plat::GetWindowStyle(Gui.buttons.entries[next.slot].hwnd) & plat::WS_BORDER, 0u);
    AddCreationStyles(plat::WS_BORDER, 0);
    AddButton(&plain, &window_, 10);
    EXPECT_NE(plat::GetWindowStyle(Gui.buttons.entries[plain.slot].hwnd) & plat::WS_BORDER, 0u);
    // A combo box does not take the one-shot style, and the control after it neither.
    ComboBoxRecord combo;
    combo.width = 100;
    combo.height = 80;
    AddCreationStyles(plat::WS_BORDER, 0);
    // A combo box also consumes the pending border without applying it.
    AddComboBox(&combo, &window_, plat::WS_VSCROLL | plat::CBS_DROPDOWNLIST);
    EXPECT_EQ(plat::GetWindowStyle(Gui.comboBoxes.entries[combo.slot].hwnd) & plat::WS_BORDER, 0u);
    ButtonRecord after;
    AddButton(&after, &window_, 10);
    EXPECT_EQ(plat::GetWindowStyle(Gui.buttons.entries[after.slot].hwnd) & plat::WS_BORDER, 0u);
    // The combo box's control id is 10, not slot * 64 + 20.
    EXPECT_EQ(plat::GetDlgCtrlID(Gui.comboBoxes.entries[combo.slot].hwnd), 10);
}

TEST_F(ControlTest, ScrollBarRecordIsRaisedAndItsFrameIsTwoPixelsLarger) {
    ScrollbarRecord record;
    record.x = 10;
    record.y = 20;
    record.width = 120;
    record.height = 16;
    record.maximum = 100;
    record.page = 0;
    record.line = -5;
    // AddScrollBar raises a page of 0 and a line of -5 to 1.
    AddScrollBar(&record, &window_, 0);
    EXPECT_EQ(record.page, 1);
    EXPECT_EQ(record.line, 1);
    const ScrollbarSlot& entry = Gui.scrollbars.entries[record.slot];
    EXPECT_EQ(plat::GetWindowText(entry.hwnd), "VerticalScrollBar");
    // The frame window surrounds the bar by 2 pixels on each side.
    plat::Rect bar = rectOf(entry.hwnd), frame = rectOf(entry.frame);
    EXPECT_EQ(bar.left - frame.left, 2);
    EXPECT_EQ(bar.top - frame.top, 2);
    EXPECT_EQ(frame.right - bar.right, 2);
    EXPECT_EQ(frame.bottom - bar.bottom, 2);
    record.page = -1;
    record.position = 40;
    // UpdateScrollBar raises page -1 to 1 and copies the record's position into the slot.
    UpdateScrollBar(&record);
    EXPECT_EQ(record.page, 1);
    EXPECT_EQ(entry.position, 40);
}

TEST_F(ControlTest, ComboAndEditBoxTextsAndSelections) {
    ComboBoxRecord combo;
    combo.width = 100;
    combo.height = 80;
    AddComboBox(&combo, &window_, plat::WS_VSCROLL | plat::CBS_DROPDOWNLIST);
    // SetComboBoxText returns the index of the string it added.
    EXPECT_EQ(SetComboBoxText("alpha", &combo), 0);
    EXPECT_EQ(SetComboBoxText("beta", &combo), 1);
    EXPECT_EQ(SetComboBoxSelection(1, &combo), 1);
    EXPECT_EQ(GetComboBoxSelection(&combo), 1);
    char text[64] = {};
    // GetComboBoxText returns the string's length.
    EXPECT_EQ(GetComboBoxText(text, &combo, 0), 5);
    EXPECT_STREQ(text, "alpha");
    EXPECT_FATAL(SetComboBoxSelection(-1, &combo), "SetComboBoxSelection() - Index is invalid.");
    EXPECT_FATAL(GetComboBoxText(text, &combo, 7), "GetComboBoxText() - Invalid index for retrieving string.");
    // After a reset the list is empty, so even index 0 is fatal.
    ResetComboBox(&combo);
    EXPECT_FATAL(SetComboBoxSelection(0, &combo), "SetComboBoxSelection() - Index is invalid.");

    EditBoxRecord edit;
    edit.width = 100;
    edit.height = 20;
    // A capacity of 4 leaves room for 3 characters and the terminator.
    edit.capacity = 4;
    AddEditBox(&edit, &window_, 0);
    EXPECT_NE(SetEditBoxText("callsign", &edit), 0);
    EXPECT_EQ(GetEditBoxText(text, &edit), 3);  // cut to the record's capacity
    EXPECT_STREQ(text, "cal");
}

// File-dialog responder state lives in globals because the responder is a plain function.
std::vector<std::string> offeredNames;
std::string dialogAnswer;
// Records the default name the dialog offered and answers with dialogAnswer.
bool respond(const char*, const char* offered, std::string* chosen) {
    offeredNames.push_back(offered);
    *chosen = dialogAnswer;
    return true;
}

TEST_F(ControlTest, ASecondOpenDialogOffersTheNameChosenFirst) {
    std::string existing = writeTestFile("dialogs", "pilot.sav", "x");
    offeredNames.clear();
    dialogAnswer = existing;
    plat::setFileDialogResponder(respond);
    // Kind 2 is the open dialog. The default name "start.sav" is what gets offered first.
    const char* first = OpenFileDialog(2, &window_, "Load", "sav", "start.sav", "Saved games", "*.sav");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::string(first), existing);
    // This answer names a file that doesn't exist, so the dialog returns nullptr.
    dialogAnswer = existing + ".missing";
    EXPECT_EQ(OpenFileDialog(2, &window_, "Load", "sav", nullptr, "Saved games", "*.sav"), nullptr);  // must exist
    // The responder is removed before the ASSERT, so an early return cannot leave it installed.
    plat::setFileDialogResponder(nullptr);
    ASSERT_EQ(offeredNames.size(), 2u);
    EXPECT_EQ(offeredNames[0], "start.sav");
    // With no default name given, the second dialog offered the name chosen in the first.
    EXPECT_EQ(offeredNames[1], existing);
    std::string longFilter(300, 'x');
    EXPECT_FATAL(SaveFileDialog(2, &window_, "Save", "sav", nullptr, "All", longFilter.c_str()),
                 "File dialog filter too long.");
}

// ---- owner-drawn buttons ----

class OwnerDrawTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        // DIB bitmaps of the faces: palette entry 1 red (on), 2 green (off).
        for (int i = 0; i < 768; ++i) palette_[i] = 0;
        palette_[3] = 63;
        palette_[7] = 63;
        makeFace(on_, 1);
        makeFace(off_, 2);
    }
    // Fills the whole 60 by 30 face with one palette index. The ASSERT returns only from this
    // helper.
    void makeFace(WinfoBitmap& bitmap, std::uint8_t index) {
        bitmap.width = 60;
        bitmap.height = 30;
        bitmap.palette = palette_;
        AddDibSection(&bitmap);
        ASSERT_NE(bitmap.pixels, nullptr);
        for (int i = 0; i < 60 * 30; ++i) bitmap.pixels[i] = index;
    }
    // Places a 60 by 30 button at (x, 10) with white as its on colour. It pumps messages until the
    // first paint is done, so pixels can be read right away.
    void make(OwnerDrawRecord& record, int kind, int x, int gadgetId) {
        record.x = x;
        record.y = 10;
        record.width = 60;
        record.height = 30;
        record.onBitmap = on_.dibSlot;
        record.offBitmap = off_.dibSlot;
        record.onColour[0] = record.onColour[1] = record.onColour[2] = 255;
        record.gadgetId = gadgetId;
        AddOwnerDrawButton(&record, &window_, kind);
        ASSERT_GE(record.slot, 0);
        plat::pumpUntilIdle();
    }
    // Input events carry screen coordinates, so the client point is converted before posting, then
    // messages are pumped.
    void mouse(plat::InputKind kind, int x, int y) {
        plat::Point point{x, y};
        plat::ClientToScreen(handleOf(window_), &point);
        plat::InputEvent event;
        event.kind = kind;
        event.x = point.x;
        event.y = point.y;
        plat::postInputEvent(event);
        plat::pumpUntilIdle();
    }
    std::uint8_t palette_[768];
    WinfoBitmap on_, off_;
};

constexpr std::uint32_t RED = 0xFC0000, GREEN = 0x00FC00;

TEST_F(OwnerDrawTest, APushButtonIsLitWhileHeldAndReportsItsClick) {
    OwnerDrawRecord push;
    make(push, OWNERDRAW_PUSH, 10, 7);
    // The button covers x 10 to 70 and y 10 to 40, so (40, 25) is inside it.
    EXPECT_EQ(pixelAt(window_, 40, 25), GREEN);
    mouse(plat::InputKind::MouseMove, 40, 25);
    mouse(plat::InputKind::ButtonDown, 40, 25);
    EXPECT_EQ(push.state, 1);
    EXPECT_EQ(pixelAt(window_, 40, 25), RED);
    mouse(plat::InputKind::ButtonUp, 40, 25);
    EXPECT_EQ(push.state, 0);
    EXPECT_EQ(pixelAt(window_, 40, 25), GREEN);
    std::vector<GuiEvent> events = takeEvents();
    // One press posts a single DM_BUTTONPRESSED event carrying the slot, gadget 7 and the window.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, DM_BUTTONPRESSED);
    EXPECT_EQ(events[0].a, push.slot);
    EXPECT_EQ(events[0].b, 7);
    EXPECT_EQ(events[0].window, &window_);
}

TEST_F(OwnerDrawTest, GroupClicksLightOneMemberAndStateZeroTurnsItOff) {
    OwnerDrawRecord a, b, lone;
    make(a, OWNERDRAW_TOGGLE, 10, 1);
    make(b, OWNERDRAW_TOGGLE, 80, 2);
    make(lone, OWNERDRAW_TOGGLE, 150, 3);
    int group = NewExclusionGroup();
    AddToExclusionGroup(&a, group);
    AddToExclusionGroup(&b, group);
    // Calls the dispatcher directly with BN_CLICKED, without going through mouse input.
    auto click = [&](OwnerDrawRecord& r) { DispatchOwnerDrawMessage(GetOwnerDrawHwnd(r.slot), r.slot, plat::BN_CLICKED); };
    click(a);
    EXPECT_EQ(std::vector<int>({a.state, b.state}), (std::vector<int>{1, 0}));
    click(a);  // already on: stays on
    EXPECT_EQ(std::vector<int>({a.state, b.state}), (std::vector<int>{1, 0}));
    click(b);
    EXPECT_EQ(std::vector<int>({a.state, b.state}), (std::vector<int>{0, 1}));
    EXPECT_EQ(pixelAt(window_, 20, 20), GREEN);
    EXPECT_EQ(pixelAt(window_, 90, 20), RED);
    // SetOwnerDrawState can turn off the only lit member of a group, leaving none lit.
    SetOwnerDrawState(&b, 0);
    EXPECT_EQ(std::vector<int>({a.state, b.state}), (std::vector<int>{0, 0}));
    // A toggle outside any group flips on each click.
    click(lone);
    EXPECT_EQ(lone.state, 1);
    click(lone);
    EXPECT_EQ(lone.state, 0);
    // Five clicks were made (a, a, b, lone, lone), and SetOwnerDrawState added no event.
    EXPECT_EQ(takeEvents().size(), 5u);
    // A slot whose window is not the given handle is fatal, and so is an unused slot number.
    EXPECT_FATAL(DispatchOwnerDrawMessage(GetOwnerDrawHwnd(a.slot), b.slot, plat::BN_CLICKED),
                 "DispatchOwnerDrawMessage() - id " + std::to_string(b.slot) + " and hwnd don't match");
    EXPECT_FATAL(GetOwnerDrawHwnd(500), "GetOwnerDrawHwnd() : Invalid id 500");
}

TEST_F(OwnerDrawTest, CaptionsAndTheHighlightFollowStateAndDialogKeys) {
    OwnerDrawRecord button;
    std::snprintf(button.onText, sizeof button.onText, "ON");  // no text: the on text is not shown either
    make(button, OWNERDRAW_TOGGLE, 10, 1);
    SetOwnerDrawState(&button, 1);
    plat::pumpUntilIdle();
    // Every sampled pixel is red, so no caption is drawn over the face.
    for (int x = 12; x < 68; x += 2)
        for (int y = 12; y < 38; y += 2) ASSERT_EQ(pixelAt(window_, x, y), RED) << x << "," << y;
    // The highlight, at w/6 and h/6 in the on colour, only with dialog keys.
    plat::Hwnd handle = GetOwnerDrawHwnd(button.slot);
    // Focus without dialog keys leaves no highlight (-1).
    DispatchOwnerDrawMessage(handle, button.slot, plat::BN_SETFOCUS);
    EXPECT_EQ(OwnerDrawHighlight(), -1);
    EnableDialogKeys(1);
    DispatchOwnerDrawMessage(handle, button.slot, plat::BN_SETFOCUS);
    EXPECT_EQ(OwnerDrawHighlight(), button.slot);
    plat::pumpUntilIdle();
    plat::InvalidateRect(handle, nullptr, true);
    plat::pumpUntilIdle();
    // The highlight starts at (10 + 10, 10 + 5). The pixel just above and to the left of it still
    // shows the face.
    EXPECT_EQ(pixelAt(window_, 10 + 60 / 6, 10 + 30 / 6), 0xFFFFFFu);
    EXPECT_EQ(pixelAt(window_, 10 + 60 / 6 - 1, 10 + 30 / 6 - 1), RED);
    DispatchOwnerDrawMessage(handle, button.slot, plat::BN_KILLFOCUS);
    EXPECT_EQ(OwnerDrawHighlight(), -1);
    // Turns dialog keys off again so later tests start with them off.
    EnableDialogKeys(0);
}

TEST_F(OwnerDrawTest, ADialogIdButtonStillReportsItsOwnSlotAndGadget) {
    OwnerDrawRecord confirm;
    make(confirm, OWNERDRAW_PUSH, 10, 42);
    // The control id becomes 1 instead of slot * 64 + 20.
    SetOwnerDrawDialogId(&confirm, 1);
    plat::Hwnd handle = GetOwnerDrawHwnd(confirm.slot);
    EXPECT_EQ(plat::GetDlgCtrlID(handle), 1);
    // What the dialog keys send for Enter: the command of control id 1.
    plat::SendMessage(handleOf(window_), plat::WM_COMMAND, plat::makeLong(1, plat::BN_CLICKED),
                      static_cast<plat::LPARAM>(handle));
    std::vector<GuiEvent> events = takeEvents();
    ASSERT_EQ(events.size(), 1u);
    // The command reports the button's slot and its gadget 42, not control id 1.
    EXPECT_EQ(events[0].a, confirm.slot);
    EXPECT_EQ(events[0].b, 42);
}

// ---- tooltips ----

class ToolTipTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        // Tooltips must be registered before ShowKBTToolTip; the last test shows this.
        RegisterToolTipClass();
        std::snprintf(tip_.text, sizeof tip_.text, "A tooltip text");
    }
    WinfoTooltip tip_;
};

TEST_F(ToolTipTest, DelayIsHalfAfterARecentHideAndNoTextPostsNothing) {
    // With no tooltip there is nothing to show, so no timer is set.
    ShowKBTToolTip(nullptr, &window_);
    EXPECT_EQ(ToolTip.timer.load(), 0u);
    ShowKBTToolTip(&tip_, &window_);
    EXPECT_EQ(ToolTip.timer.load(), TOOLTIP_DELAY_MS);
    // Hiding starts the recently-hidden period with its own timer.
    HideKBTToolTip();
    EXPECT_TRUE(ToolTip.recentlyHidden);
    EXPECT_EQ(ToolTip.timer.load(), TOOLTIP_RECENT_MS);
    // A show during that period uses the quick delay.
    ShowKBTToolTip(&tip_, &window_);
    EXPECT_EQ(ToolTip.timer.load(), TOOLTIP_QUICK_DELAY_MS);
    // The recently-hidden period runs out on its own expiry.
    HideKBTToolTip();
    // This expiry ends the recently-hidden period, so the next show uses the full delay again.
    ToolTipTimerExpired();
    EXPECT_FALSE(ToolTip.recentlyHidden);
    ShowKBTToolTip(&tip_, &window_);
    EXPECT_EQ(ToolTip.timer.load(), TOOLTIP_DELAY_MS);
}

TEST_F(ToolTipTest, NotShownWhenTheMouseHasMovedOnAndHeldInsideTheScreen) {
    ButtonRecord button;
    button.x = 250;
    button.y = 150;
    button.width = 50;
    button.height = 50;
    AddButton(&button, &window_, 10);
    plat::Hwnd child = Gui.buttons.entries[button.slot].hwnd;
    auto moveTo = [](int x, int y) {
        plat::InputEvent event;
        event.kind = plat::InputKind::MouseMove;
        event.x = x;
        event.y = y;
        plat::postInputEvent(event);
        plat::pumpUntilIdle();
    };
    // Asked for over the button, the mouse elsewhere when the delay ends: nothing.
    LastToolTipChild = child;
    ShowKBTToolTip(&tip_, &window_);
    // At (110, 110) on screen the mouse is away from the button, so the expiry shows nothing.
    moveTo(110, 110);
    ToolTipTimerExpired();
    EXPECT_FALSE(ToolTip.showing.load());

    // Near the bottom right corner of the screen the tooltip ends at both edges.
    GuiWindow corner;
    // This window is placed so that the tooltip would pass the screen's right and bottom edges.
    open(corner, 9, 700, 500, 100, 100);
    ButtonRecord cornerButton;
    cornerButton.width = 100;
    cornerButton.height = 100;
    AddButton(&cornerButton, &corner, 10);
    LastToolTipChild = Gui.buttons.entries[cornerButton.slot].hwnd;
    plat::Point inside{95, 95};
    plat::ClientToScreen(handleOf(corner), &inside);
    moveTo(inside.x, inside.y);
    ShowKBTToolTip(&tip_, &corner);
    ToolTipTimerExpired();
    ASSERT_TRUE(ToolTip.showing.load());
    // Once shown, the timer counts its time on screen.
    EXPECT_EQ(ToolTip.timer.load(), TOOLTIP_SHOW_MS);
    plat::Rect rect;
    plat::GetWindowRect(ToolTip.window, &rect);
    // The tooltip is moved in so that it ends exactly at the desktop's right and bottom edges.
    EXPECT_EQ(rect.right, plat::DESKTOP_WIDTH);
    EXPECT_EQ(rect.bottom, plat::DESKTOP_HEIGHT);
    ToolTipTimerExpired();  // its time on screen is over
    EXPECT_FALSE(ToolTip.showing.load());
    // Unlike HideKBTToolTip, the end of the time on screen does not start a recently-hidden
    // period.
    EXPECT_FALSE(ToolTip.recentlyHidden);
}

TEST_F(ToolTipTest, ContextHelpIsTracedOnlyWithAHelpFile) {
    RecordGuiTraces(true);
    // Without a help file nothing is traced.
    DisplayContextHelp(5, &window_);
    SetHelpFile("q71help.hlp", nullptr);
    DisplayContextHelp(7, &window_);
    std::vector<std::string> traces = TakeGuiTraces();
    RecordGuiTraces(false);
    ASSERT_EQ(traces.size(), 1u);
    // The trace names the context id, the help file and the window.
    EXPECT_EQ(traces[0], "Context help 7 from q71help.hlp in test window");
}

TEST_F(OwnerDrawTest, DeletingAButtonOrItsWindowFreesTheSlotAndLeavesItsGroup) {
    OwnerDrawRecord a, b;
    make(a, OWNERDRAW_TOGGLE, 10, 1);
    make(b, OWNERDRAW_TOGGLE, 80, 2);
    int group = NewExclusionGroup();
    AddToExclusionGroup(&a, group);
    AddToExclusionGroup(&b, group);
    plat::Hwnd handle = GetOwnerDrawHwnd(a.slot);
    int slotA = a.slot;
    // Deleting the button clears its record's slot and destroys its window. Neither the handle nor
    // the old slot finds it afterwards.
    DeleteOwnerDrawButton(&a);
    EXPECT_EQ(a.slot, -1);
    EXPECT_FALSE(plat::IsWindow(handle));
    EXPECT_EQ(FindOwnerDrawByHwnd(handle, nullptr), -1);
    EXPECT_EQ(OwnerDrawSlotAt(slotA), nullptr);
    // The group now holds b alone: lighting b touches nothing freed.
    SetOwnerDrawState(&b, 1);
    EXPECT_EQ(b.state, 1);
    plat::Hwnd handleB = GetOwnerDrawHwnd(b.slot);
    // Deleting the window frees the buttons still on it and clears their slots.
    DeleteWindow(&window_);
    EXPECT_EQ(b.slot, -1);
    EXPECT_EQ(FindOwnerDrawByHwnd(handleB, nullptr), -1);
}

// Not a fixture test. With ToolTipsActive at 0, any show is fatal.
TEST(ToolTipStart, ShowingBeforeTheClassIsRegisteredIsFatal) {
    ToolTipsActive = 0;
    WinfoTooltip tip;
    GuiWindow window;
    EXPECT_FATAL(ShowKBTToolTip(&tip, &window), "ShowKBTToolTip() - Tooltips have not been initialised.");
}

}  // namespace
