// The interface framework driven on one thread: the test thread is the window
// thread, so every request runs its handler directly and pumpUntilIdle serves
// the painting. One test runs a real window thread beside the test thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "core/startup.h"
#include "core/windebug.h"
#include "core/winthread.h"
#include "gui/bitmaps.h"
#include "gui/controls.h"
#include "gui/frontend.h"
#include "gui/gadgets.h"
#include "gui/guievent.h"
#include "gui/guiproc.h"
#include "gui/guiwin.h"
#include "gui/winface.h"
#include "hwacl/display.h"
#include "platform/exclusive.h"
#include "platform/window.h"
#include "tests/support/fatal_throw.h"

namespace {

// Every message sent to the request window goes to DispatchWindowRequest, which runs the queued
// window requests; the result is always 0.
plat::LRESULT requestWindowProc(plat::Hwnd window, unsigned message, plat::WPARAM wParam, plat::LPARAM lParam) {
    DispatchWindowRequest(window, message, wParam, lParam);
    return 0;
}

// Turns a ColorRef, red in the low byte, into a desktop pixel with red in bits 16 to 23 by
// swapping red and blue: rgb(10, 20, 30) is 0x1E140A and becomes 0x0A141E, while green 0x008000
// stays 0x008000.
constexpr std::uint32_t pixelOf(plat::ColorRef colour) {
    return ((colour & 0xFFu) << 16) | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
}

// Runs the interface on the test thread: the request window belongs to the current thread, so each
// request runs its handler at once and plat::pumpUntilIdle serves the painting.
class GuiFramework : public ::testing::Test {
protected:
    void SetUp() override {
        plat::resetWindowSystem();
        ResetWindowRequestChannel();
        ResetGuiRegistry();
        ResetDisplayState();
        plat::resetDisplay();
        DDInitDisplaySettings();
        // Resolution switching is on for every test here; the deactivation test without it clears
        // SwitchRezFlag itself.
        SwitchRezFlag = 1;
        NormalModeFlag = 1;
        DefaultParentWindow = nullptr;
        // Request handlers are installed and the request window set before the begin-GUI request
        // runs, and the GUI is begun before the default font is added and the edit superclass
        // registered.
        guiInstallWindowRequests();
        requestWindow_ = plat::CreateWindow("STATIC", "", plat::WS_POPUP, 0, 0, 0, 0, 0, 0);
        plat::SetWindowProc(requestWindow_, requestWindowProc);
        SetRequestWindow(requestWindow_, plat::currentThreadId());
        WindowRequest begin{};
        // KBT_BEGINGUI is run directly on this thread; the test cannot go on unless it reports
        // success.
        ASSERT_TRUE(RunWindowRequestDirect(WindowRequestKind(KBT_BEGINGUI), 0, &begin));
        AddWinFontRequest(&DefaultWinFont);
        RegisterEditSuperclass();
    }
    void TearDown() override {
        // Tracing is turned off first; the registry is cleared before the request channel, the
        // display and the window system are reset.
        RecordGuiTraces(false);
        ResetGuiRegistry();
        ResetWindowRequestChannel();
        ResetDisplayState();
        plat::resetDisplay();
        plat::resetWindowSystem();
    }

    // Creates and shows a top-level window (or a child of parent) of the given client size.
    void open(GuiWindow& window, int x, int y, int width, int height, GuiWindow* parent = nullptr,
              std::uint32_t flags = 0, const char* title = "test window") {
        window.parent = parent;
        window.title = title;
        window.x = x;
        window.y = y;
        window.width = width;
        window.height = height;
        // AddWindowRequest gives the record its slot and window; the reveal and the pump make sure
        // it is shown and painted before any pixel is read.
        AddWindowRequest(&window, flags);
        RevealWindow(&window);
        plat::pumpUntilIdle();
    }
    // A record's slot indexes Gui.windows.entries, where the platform handle is kept.
    plat::Hwnd handleOf(const GuiWindow& window) { return Gui.windows.entries[window.slot].hwnd; }
    // Reads the live desktop, row-major with DESKTOP_WIDTH pixels a row; the index is formed in
    // std::size_t.
    std::uint32_t at(int x, int y) {
        return plat::desktopPixels()[static_cast<std::size_t>(y) * plat::DESKTOP_WIDTH + static_cast<std::size_t>(x)];
    }
    // Pixels of the desktop as it stands, read with pixel(x, y).
    void snapshot() { desktop_ = plat::desktopPixels(); }
    // Reads the copy taken by snapshot(), so a check sees the desktop as it was at that moment,
    // not as later painting left it.
    std::uint32_t pixel(int x, int y) const {
        return desktop_[static_cast<std::size_t>(y) * plat::DESKTOP_WIDTH + static_cast<std::size_t>(x)];
    }
    // Drains the event ring, copying each event before DropGuiEvent gives its place back to the
    // ring.
    std::vector<GuiEvent> takeEvents() {
        std::vector<GuiEvent> events;
        while (GuiEvent* event = PeekGuiEvent()) {
            events.push_back(*event);
            DropGuiEvent();
        }
        return events;
    }
    // Brush components are 6-bit: the brush (0, 0, 32) used in later tests shows on the desktop as
    // 0x000080, 32 × 4 = 128.
    void giveBrush(GuiWindow& window, int red, int green, int blue) {
        Gui.windows.entries[window.slot].brush = RegisterBrushRequest(red, green, blue);
    }

    plat::Hwnd requestWindow_ = 0;
    std::vector<std::uint32_t> desktop_;
};

// Text is anti-aliased: a pixel counts as the text's when its channel of the
// text's colour is well above the others.
bool mostlyBlue(std::uint32_t p) { return (p & 0xFF) > 160 && ((p >> 8) & 0xFF) < 96 && ((p >> 16) & 0xFF) < 96; }
// Like mostlyBlue, this allows for anti-aliased text: all three channels above 128 counts as
// white.
bool bright(std::uint32_t p) { return (p & 0xFF) > 128 && ((p >> 8) & 0xFF) > 128 && ((p >> 16) & 0xFF) > 128; }

// A 6-bit palette whose entry i is (r, g, b) for the few entries given.
std::vector<std::uint8_t> palette6(std::initializer_list<std::array<std::uint8_t, 4>> entries) {
    // Palette entries are 6-bit, so 63 shows on the desktop as 0xFC (63 × 4 = 252); entries not
    // given stay black.
    std::vector<std::uint8_t> palette(768, 0);
    for (const auto& e : entries) {
        palette[3u * e[0]] = e[1];
        palette[3u * e[0] + 1] = e[2];
        palette[3u * e[0] + 2] = e[3];
    }
    return palette;
}

// ---- the slot allocator ---------------------------------------------------------------

TEST_F(GuiFramework, SlotAllocatorGivesSlotsInOrderAndTheLastFreedFirst) {
    // A slot list over 8 nodes: slots are given in order 0 to 7, a freed slot goes back on the
    // free list and the last freed comes out first.
    SlotNode nodes[8];
    SlotList list;
    ResetSlotList(list, nodes, 8);
    EXPECT_FATAL(DeleteFromList(list, 0), "DeleteFromList() - There are no entries to delete.");
    for (int i = 0; i < 8; ++i) EXPECT_EQ(AppendToList(list), i);
    EXPECT_FATAL(AppendToList(list), "AppendToList() - No free list space.");
    DeleteFromList(list, 5);
    DeleteFromList(list, 2);
    // Freeing a slot that is not in use changes neither list.
    DeleteFromList(list, 5);
    // Used slots are listed newest first, without the freed 5 and 2; the second delete of 5 left
    // both lists as they were.
    EXPECT_EQ(UsedSlots(list), (std::vector<int>{7, 6, 4, 3, 1, 0}));
    // 2 was freed last, so it is handed out before 5.
    EXPECT_EQ(AppendToList(list), 2);
    EXPECT_EQ(AppendToList(list), 5);
    EXPECT_FATAL(AppendToList(list), "AppendToList() - No free list space.");
}

// The records are static; the window registry refers to them by address while they are registered.
TEST_F(GuiFramework, SixtyWindowsFitTheSixtyFirstIsFatalAndAFreedSlotIsReused) {
    static GuiWindow windows[WINDOW_SLOTS + 1];
    for (int i = 0; i < WINDOW_SLOTS; ++i) {
        windows[i] = GuiWindow{};
        windows[i].width = 10;
        windows[i].height = 10;
        AddWindowRequest(&windows[i], 0);
        // With an empty registry slots are given from 0 up, so window i takes slot i.
        ASSERT_EQ(windows[i].slot, i);
    }
    windows[WINDOW_SLOTS] = GuiWindow{};
    EXPECT_FATAL(AddWindowRequest(&windows[WINDOW_SLOTS], 0), "AppendToList() - No free list space.");
    DeleteWindow(&windows[5]);
    EXPECT_FALSE(Gui.windows.inUse(5));
    GuiWindow again;
    // Slot 5 is the only free slot left, so the new window takes it.
    AddWindowRequest(&again, 0);
    EXPECT_EQ(again.slot, 5);
}

TEST_F(GuiFramework, GetGadgethwndChecksEachKindsRangeAndIgnoresUnnamedKinds) {
    struct Case {
        int kind;
        int capacity;
        const char* message;
    };
    // Each kind has its own capacity; an index equal to the capacity is fatal, and so is -1 for
    // every kind but owner-draw, whose message also carries the id.
    const Case cases[] = {
        {GADGET_WINDOW, 60, "GetGadgethwnd() : Invalid window id"},
        {GADGET_BUTTON, 100, "GetGadgethwnd() : Invalid button id"},
        {GADGET_BITMAP_REGION, 250, "GetGadgethwnd() : Invalid bitmap region id"},
        {GADGET_TRACKBAR, 20, "GetGadgethwnd() : Invalid trackbar id"},
        {GADGET_SCROLLBAR, 100, "GetGadgethwnd() : Invalid scrollbar id"},
        {GADGET_TREE, 20, "GetGadgethwnd() : Invalid tree id"},
        {GADGET_EDITBOX, 200, "GetGadgethwnd() : Invalid editbox id"},
        {GADGET_LISTBOX, 20, "GetGadgethwnd() : Invalid listbox id"},
        {GADGET_COMBOBOX, 20, "GetGadgethwnd() : Invalid combobox id"},
        {GADGET_TABCONTROL, 10, "GetGadgethwnd() : Invalid tab control id"},
        {GADGET_SPIN, 40, "GetGadgethwnd() : Invalid spin control id"},
        {GADGET_BITMAP, 100, "GetGadgethwnd() : Invalid bitmap id"},
        {GADGET_AVI, 10, "GetGadgethwnd() : Invalid avi id"},
        {GADGET_OWNERDRAW, 500, "GetOwnerDrawHwnd() : Invalid id 500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        plat::Hwnd handle = 0;
        EXPECT_FATAL(GetGadgethwnd(c.capacity, c.kind, &handle, nullptr), c.message);
        if (c.kind != GADGET_OWNERDRAW) EXPECT_FATAL(GetGadgethwnd(-1, c.kind, &handle, nullptr), c.message);
        EXPECT_NO_THROW(GetGadgethwnd(c.capacity - 1, c.kind, &handle, nullptr));
    }
    // These kinds are not named by GetGadgethwnd: the outputs are preset to 0xDEAD and 0xBEEF to
    // show that neither is written and no fatal is raised.
    for (int kind : {12, 14, 15, 17, 40}) {
        plat::Hwnd handle = 0xDEAD;
        plat::Hwnd second = 0xBEEF;
        GetGadgethwnd(0, kind, &handle, &second);
        EXPECT_EQ(handle, 0xDEADu) << kind;
        EXPECT_EQ(second, 0xBEEFu) << kind;
    }
}

// ---- the event ring -------------------------------------------------------------------

TEST_F(GuiFramework, EventRingRefusesTheTwentyFirstAndWrapsItsIndexes) {
    // GUI_EVENT_RING pushes succeed; the ring then holds 20 events and refuses the next with 0,
    // dropping that event.
    GuiWindow owner;
    for (int i = 0; i < GUI_EVENT_RING; ++i) {
        GuiEvent event;
        event.a = i;
        event.window = &owner;
        EXPECT_EQ(PushGuiEvent(&event), 1);
    }
    GuiEvent extra;
    extra.a = 99;
    EXPECT_EQ(PushGuiEvent(&extra), 0);
    ASSERT_NE(PeekGuiEvent(), nullptr);
    EXPECT_EQ(PeekGuiEvent()->a, 0);
    DropGuiEvent();
    // Dropping the oldest frees one place; the push lands at index 19 + 1 wrapped to 0, which
    // moves writeIndex on to 1.
    extra.a = 20;
    EXPECT_EQ(PushGuiEvent(&extra), 1);
    EXPECT_EQ(EventRing.writeIndex, 1);  // wrapped from 19 to 0, then one more
    std::vector<GuiEvent> events = takeEvents();
    ASSERT_EQ(events.size(), 20u);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(events[static_cast<std::size_t>(i)].a, i + 1);
    // Reading began at 1 after the first drop; 20 reads give 1 + 20 = 21, which wraps to 1.
    EXPECT_EQ(EventRing.readIndex, 1);
    DropGuiEvent();  // empty: nothing changes
    EXPECT_EQ(EventRing.count.load(), 0);
    EXPECT_EQ(EventRing.readIndex, 1);
    EXPECT_EQ(PeekGuiEvent(), nullptr);
}

// ---- scroll bars and trackbars -----------------------------------------------------------

TEST_F(GuiFramework, ScrollBarCodesMoveTheRecordedPositionWithinTheRange) {
    // Range 0 to 100 with page 10 puts the highest position at 100 − 10 + 1 = 91, the cap in the
    // page-down, line-down and bottom cases.
    GuiWindow window;
    open(window, 0, 0, 200, 200);
    ScrollbarRecord record;
    record.minimum = 0;
    record.maximum = 100;
    record.page = 10;
    record.line = 1;
    record.gadgetId = 31;
    plat::Hwnd bar = RegisterScrollbarControl(&record, &window);
    struct Case {
        int start;
        unsigned code;
        unsigned thumb;
        int expected;
        std::uint8_t event;
    };
    // Line moves 1 and page moves 10, clamped to 0 and 91; thumb codes take the thumb value from
    // the high word, and end-scroll keeps the position but is reported as a thumb-position event.
    const Case cases[] = {
        {90, plat::SB_LINEDOWN, 0, 91, DM_SB_LINEDOWN},   {91, plat::SB_LINEDOWN, 0, 91, DM_SB_LINEDOWN},
        {50, plat::SB_LINEUP, 0, 49, DM_SB_LINEUP},       {0, plat::SB_LINEUP, 0, 0, DM_SB_LINEUP},
        {5, plat::SB_PAGEUP, 0, 0, DM_SB_PAGEUP},         {50, plat::SB_PAGEDOWN, 0, 60, DM_SB_PAGEDOWN},
        {88, plat::SB_PAGEDOWN, 0, 91, DM_SB_PAGEDOWN},   {50, plat::SB_THUMBTRACK, 33, 33, DM_SB_THUMBTRACK},
        {50, plat::SB_THUMBPOSITION, 44, 44, DM_SB_THUMBPOSITION},
        {50, plat::SB_TOP, 0, 0, DM_SB_TOP},              {50, plat::SB_BOTTOM, 0, 91, DM_SB_BOTTOM},
        {50, plat::SB_ENDSCROLL, 0, 50, DM_SB_THUMBPOSITION},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " from " << c.start);
        // The handler starts from the position in the registry entry and writes the new one back
        // into the record and the control, as the record, scroll-info and event checks show.
        Gui.scrollbars.entries[record.slot].position = c.start;
        // The low word carries the scroll code and the high word the thumb; the bar's handle in
        // lParam tells the handler which control scrolled.
        plat::SendMessage(handleOf(window), plat::WM_VSCROLL, plat::makeLong(c.code, c.thumb), static_cast<plat::LPARAM>(bar));
        EXPECT_EQ(record.position, c.expected);
        plat::ScrollInfo info;
        ASSERT_TRUE(plat::GetScrollInfo(bar, plat::SB_CTL, &info));
        EXPECT_EQ(info.position, c.expected);
        EXPECT_EQ(info.page, 10u);
        std::vector<GuiEvent> events = takeEvents();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].kind, c.event);
        EXPECT_EQ(events[0].a, record.slot);
        EXPECT_EQ(events[0].b, 31);
        // The event carries the registry slot in a, the record's gadget id in b and the raw thumb
        // value in c.
        EXPECT_EQ(events[0].c, static_cast<int>(c.thumb));
        EXPECT_EQ(events[0].window, &window);
    }
}

TEST_F(GuiFramework, TrackbarCodesMoveTheRecordButNotTheControl) {
    GuiWindow window;
    open(window, 0, 0, 200, 200);
    TrackbarRecord record;
    record.minimum = 0;
    record.maximum = 20;
    record.gadgetId = 7;
    // Trackbar moves work on the record's own position, set before each case; page steps are 5 and
    // line steps 1, clamped to 0 and 20 (10 pages up to 5, 18 pages down to 20).
    plat::Hwnd bar = RegisterTrackbarControl(&record, &window);
    struct Case {
        int start;
        unsigned code;
        unsigned thumb;
        int expected;
        std::uint8_t event;
    };
    const Case cases[] = {
        {3, plat::SB_PAGEUP, 0, 0, DM_TB_PAGEUP},       {10, plat::SB_PAGEUP, 0, 5, DM_TB_PAGEUP},
        {18, plat::SB_PAGEDOWN, 0, 20, DM_TB_PAGEDOWN}, {0, plat::SB_LINEUP, 0, 0, DM_TB_LINEUP},
        {20, plat::SB_LINEDOWN, 0, 20, DM_TB_LINEDOWN}, {4, plat::SB_LINEDOWN, 0, 5, DM_TB_LINEDOWN},
        {10, plat::SB_TOP, 0, 0, DM_TB_TOP},            {10, plat::SB_BOTTOM, 0, 20, DM_TB_BOTTOM},
        {10, plat::SB_THUMBTRACK, 7, 7, DM_TB_THUMBTRACK}, {10, plat::SB_ENDSCROLL, 0, 10, DM_TB_ENDTRACK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " from " << c.start);
        record.position = c.start;
        plat::SendMessage(handleOf(window), plat::WM_HSCROLL, plat::makeLong(c.code, c.thumb), static_cast<plat::LPARAM>(bar));
        EXPECT_EQ(record.position, c.expected);
        std::vector<GuiEvent> events = takeEvents();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].kind, c.event);
        EXPECT_EQ(events[0].b, 7);
        // The control moves by itself; the program never moves it.
        EXPECT_EQ(plat::SendMessage(bar, plat::TBM_GETPOS, 0, 0), 0);
    }
}

// ---- brushes and colours ----------------------------------------------------------------

TEST_F(GuiFramework, BrushesAreReusedByColourAndTheFiftyFirstIsFatal) {
    // A brush of a colour already registered is given back by index; the first brush is index 0,
    // since each later new colour gets the next index.
    int first = RegisterBrushRequest(1, 2, 3);
    EXPECT_EQ(RegisterBrushRequest(1, 2, 3), first);
    for (int i = 1; i < BRUSH_COUNT; ++i) EXPECT_EQ(RegisterBrushRequest(i, 0, 0), i);
    EXPECT_EQ(BrushCount(), BRUSH_COUNT);
    // With BRUSH_COUNT brushes (fifty, per the test name) registered, another new colour is fatal,
    // and updating index 50 or -1 is fatal too.
    EXPECT_FATAL(RegisterBrushRequest(63, 63, 63), "RegisterBrush() - Too many brushes defined");
    EXPECT_FATAL(UpdateBrushRequest(50, 0, 0, 0), "UpdateBrush() - Invalid brush id 50");
    EXPECT_FATAL(UpdateBrushRequest(-1, 0, 0, 0), "UpdateBrush() - Invalid brush id -1");
    plat::Hbrush before = BrushHandle(3);
    // Updating a brush makes a new handle for the same index and deletes the old object, which
    // IsGdiObject then no longer knows.
    UpdateBrushRequest(3, 10, 10, 10);
    EXPECT_NE(BrushHandle(3), before);
    EXPECT_FALSE(plat::IsGdiObject(before));
}

TEST_F(GuiFramework, AControlClassKeepsOneBrushAndUpdatesIt) {
    const std::uint8_t first[3] = {5, 6, 7};
    const std::uint8_t second[3] = {8, 8, 8};
    // The control class keeps a brush index; the second colour replaces the handle in the same
    // brush, so the count stays 1.
    SetControlColour(1, first);
    ASSERT_EQ(ControlColourBrush[1], 0);
    plat::Hbrush brush = BrushHandle(0);
    SetControlColour(1, second);
    EXPECT_EQ(ControlColourBrush[1], 0);
    EXPECT_EQ(BrushCount(), 1);
    EXPECT_NE(BrushHandle(0), brush);
    // The class's controls get that brush from their window.
    GuiWindow window;
    open(window, 0, 0, 50, 50);
    // The window answers WM_CTLCOLOREDIT with class 1's brush, while WM_CTLCOLORBTN gets 0.
    EXPECT_EQ(plat::SendMessage(handleOf(window), plat::WM_CTLCOLOREDIT, 0, 0), static_cast<plat::LRESULT>(BrushHandle(0)));
    EXPECT_EQ(plat::SendMessage(handleOf(window), plat::WM_CTLCOLORBTN, 0, 0), 0);
}

TEST_F(GuiFramework, DesktopColoursSaveTheUsersColourOnceAndRestoreIt) {
    plat::ColorRef users = plat::GetSysColor(5);
    const std::uint8_t first[3] = {10, 20, 30};
    const std::uint8_t second[3] = {40, 50, 60};
    // Index 24 is out of range and fatal.
    EXPECT_FATAL(SetDesktopColourRequest(24, first), "SetDesktopColour: \n 24 is an invalid type");
    // The first change saves the user's colour; the second does not replace that saved colour, so
    // the reset brings back the user's and ResetAppColoursNow brings back (40, 50, 60).
    SetDesktopColourRequest(5, first);
    EXPECT_EQ(plat::GetSysColor(5), plat::rgb(10, 20, 30));
    SetDesktopColourRequest(5, second);
    ResetDeskColours();
    EXPECT_EQ(plat::GetSysColor(5), users);
    ResetAppColoursNow();
    EXPECT_EQ(plat::GetSysColor(5), plat::rgb(40, 50, 60));
}

TEST_F(GuiFramework, ResettingUnchangedDesktopColoursChangesNothing) {
    // With no desktop colour changed through the interface, neither reset writes any colour, so a
    // change made directly stays.
    ResetGuiWindowState();
    int index = 7;
    plat::ColorRef mine = plat::rgb(1, 2, 3);
    plat::SetSysColors(1, &index, &mine);
    ResetDeskColours();
    ResetDeskColoursNow();
    EXPECT_EQ(plat::GetSysColor(7), mine);
}

TEST_F(GuiFramework, BareDesktopShowsSystemColourOne) {
    EXPECT_EQ(at(400, 300), pixelOf(plat::GetSysColor(plat::COLOR_BACKGROUND)));
    const std::uint8_t green[3] = {0, 128, 0};
    // Index 1 is the colour the bare desktop shows; colour values here are 8-bit, not widened.
    SetDesktopColourRequest(1, green);
    EXPECT_EQ(at(400, 300), 0x008000u);
}


// ---- windows and the deletion cascade -----------------------------------------------------

TEST_F(GuiFramework, WindowStylesFollowTheFlagsAndTheClientKeepsTheRecordsSize) {
    GuiWindow popup;
    AddWindowRequest(&popup, 0);
    // Flags 0 give a popup window without a full caption.
    std::uint32_t style = plat::GetWindowStyle(handleOf(popup));
    EXPECT_TRUE(style & plat::WS_POPUP);
    EXPECT_FALSE((style & plat::WS_CAPTION) == plat::WS_CAPTION);
    GuiWindow captioned;
    captioned.x = 100;
    captioned.y = 80;
    captioned.width = 300;
    captioned.height = 200;
    // AddTransparentStyle(29) leaves the one-shot extended style empty, while 3 sets it; both
    // one-shot styles apply to the next window only.
    AddTransparentStyle(29);
    EXPECT_EQ(OneShotExStyle, 0u);
    AddTransparentStyle(3);
    AddStyleBit16();
    AddWindowRequest(&captioned, GUI_WINDOW_CAPTION | GUI_WINDOW_SIZING);
    EXPECT_EQ(OneShotStyle, 0u);  // the one-shot styles are used once
    EXPECT_EQ(OneShotExStyle, 0u);
    plat::Hwnd handle = handleOf(captioned);
    style = plat::GetWindowStyle(handle);
    EXPECT_EQ(style & plat::WS_CAPTION, plat::WS_CAPTION);
    EXPECT_TRUE(style & plat::WS_SYSMENU);
    EXPECT_TRUE(style & plat::WS_MINIMIZEBOX);
    EXPECT_TRUE(style & plat::WS_THICKFRAME);
    EXPECT_TRUE(style & 0x10000u);
    std::uint32_t exStyle = plat::GetWindowExStyle(handle);
    EXPECT_TRUE(exStyle & plat::WS_EX_CONTROLPARENT);
    EXPECT_TRUE(exStyle & plat::WS_EX_CLIENTEDGE);
    EXPECT_TRUE(exStyle & plat::WS_EX_TRANSPARENT);
    plat::Rect client;
    // The client area keeps the record's 300 × 200 and its origin the record's (100, 80); the
    // caption and frame lie outside it.
    plat::GetClientRect(handle, &client);
    EXPECT_EQ(client.right, 300);
    EXPECT_EQ(client.bottom, 200);
    plat::Point origin{0, 0};
    plat::ClientToScreen(handle, &origin);
    EXPECT_EQ(origin.x, 100);
    EXPECT_EQ(origin.y, 80);
}

TEST_F(GuiFramework, DeletingAWindowDeletesItsChildWindowsFirstWithEverythingRegisteredOnThem) {
    GuiWindow parent;
    open(parent, 10, 10, 400, 300);
    GuiWindow child;
    open(child, 20, 20, 100, 100, &parent);
    ButtonRecord childButtons[2];
    ButtonRecord parentButton;
    plat::Hwnd childButton0 = RegisterButtonControl(&childButtons[0], &child);
    RegisterButtonControl(&childButtons[1], &child);
    RegisterButtonControl(&parentButton, &parent);
    GuiText text;
    AddText(&text, &parent);
    BitmapRegion region;
    region.width = region.height = 8;
    AddBitmapRegion(&region, &child);
    plat::Hwnd parentHandle = handleOf(parent);
    plat::Hwnd childHandle = handleOf(child);
    // Only the lines starting with "Deleting" are kept, so other traces do not upset the check of
    // order: both windows go before the three buttons, and those before the text.
    RecordGuiTraces(true);
    DeleteWindow(&parent);
    std::vector<std::string> deletions;
    for (const std::string& line : TakeGuiTraces())
        if (line.rfind("Deleting", 0) == 0) deletions.push_back(line);
    EXPECT_EQ(deletions, (std::vector<std::string>{"Deleting window...", "Deleting window...", "Deleting button...",
                                                   "Deleting button...", "Deleting button...", "Deleting text..."}));
    // After the cascade every registry list is empty and the platform handles of both windows and
    // of a child's button are gone.
    EXPECT_TRUE(Gui.windows.used().empty());
    EXPECT_TRUE(Gui.buttons.used().empty());
    EXPECT_TRUE(Gui.texts.used().empty());
    EXPECT_TRUE(Gui.regions.used().empty());
    EXPECT_FALSE(plat::IsWindow(parentHandle));
    EXPECT_FALSE(plat::IsWindow(childHandle));
    EXPECT_FALSE(plat::IsWindow(childButton0));
}

TEST_F(GuiFramework, GadgetsAreShownHiddenEnabledAndDisabledThroughTheirHandles) {
    GuiWindow window;
    open(window, 0, 0, 200, 200);
    ScrollbarRecord scroll;
    scroll.maximum = 10;
    RegisterScrollbarControl(&scroll, &window);
    // Static so the captureless lambda, which becomes a plain function pointer, can reach it.
    static std::vector<plat::Hwnd> shown;
    shown.clear();
    // The replacement handler only records the handle passed to it and completes the request.
    SetWindowRequestHandler(WindowRequestKind(KBT_REVEALGADGET), [](WindowRequest* block, std::uint32_t direct) {
        shown.push_back(direct);
        CompleteWindowRequest(block);
    });
    RevealGadget(scroll.slot, GADGET_SCROLLBAR, 1);
    const ScrollbarSlot& entry = Gui.scrollbars.entries[scroll.slot];
    // Showing a scroll bar asks once for the bar and once for its frame, in that order.
    EXPECT_EQ(shown, (std::vector<plat::Hwnd>{entry.hwnd, entry.frame}));
    RevealGadget(scroll.slot, GADGET_SCROLLBAR, 0);
    EXPECT_FALSE(plat::IsWindowVisible(entry.hwnd));
    EXPECT_FALSE(plat::IsWindowVisible(entry.frame));

    ButtonRecord button;
    plat::Hwnd handle = RegisterButtonControl(&button, &window);
    std::uint32_t before = plat::GetWindowStyle(handle);
    // Enabling a button that is already enabled leaves its style unchanged.
    EnableGadget(button.slot, GADGET_BUTTON);
    EXPECT_EQ(plat::GetWindowStyle(handle), before);
    DisableGadget(button.slot, GADGET_BUTTON);
    EXPECT_FALSE(plat::IsWindowEnabled(handle));
    EnableGadget(button.slot, GADGET_BUTTON);
    EXPECT_TRUE(plat::IsWindowEnabled(handle));
    EXPECT_TRUE(IsGadgetVisible(button.slot, GADGET_BUTTON));
}

TEST_F(GuiFramework, FindGadgetByHandleNamesControlsAndWindows) {
    GuiWindow window;
    window.windowId = 12;
    open(window, 0, 0, 200, 200, nullptr, 0, "Main");
    EditBoxRecord edit;
    edit.gadgetId = 44;
    plat::Hwnd editHandle = RegisterEditBoxControl(&edit, &window);
    std::int32_t id = 0;
    GuiWindow* owner = nullptr;
    char text[128] = {};
    // The text pointer may be null; an edit box reports its gadget id and its owner.
    EXPECT_TRUE(FindGadgetByHandle(editHandle, &id, &owner, nullptr));
    EXPECT_EQ(id, 44);
    EXPECT_EQ(owner, &window);
    EXPECT_TRUE(FindGadgetByHandle(handleOf(window), &id, &owner, text));
    EXPECT_EQ(id, 12);
    // A window reports its windowId and a text built from its title and its slot.
    EXPECT_STREQ(text, ("WIN : Main id " + std::to_string(window.slot)).c_str());
    // The request window is not registered: the result is false, with id -1, a null owner and
    // "Unknown HWND".
    EXPECT_FALSE(FindGadgetByHandle(requestWindow_, &id, &owner, text));
    EXPECT_EQ(id, -1);
    EXPECT_EQ(owner, nullptr);
    EXPECT_STREQ(text, "Unknown HWND");
    EXPECT_EQ(WindowIdOfHandle(handleOf(window)), 12);
    // WindowIdOfHandle answers only for windows; a control's handle gives -1.
    EXPECT_EQ(WindowIdOfHandle(editHandle), -1);
}

TEST_F(GuiFramework, StaticWindowsTakeTheOwnersTitleAndGoToTheBottom) {
    GuiWindow window;
    open(window, 0, 0, 200, 100, nullptr, 0, "Owner title");
    ButtonRecord button;
    button.width = button.height = 50;
    plat::Hwnd buttonHandle = RegisterButtonControl(&button, &window);
    StaticWindowRecord record;
    record.width = record.height = 80;
    record.style = plat::WS_VISIBLE;
    AddStaticWindow(&window, &record, 0);
    ASSERT_GE(record.slot, 0);
    plat::Hwnd handle = Gui.statics.entries[record.slot].hwnd;
    EXPECT_EQ(plat::GetWindowText(handle), "Owner title");
    EXPECT_EQ(plat::GetDlgCtrlID(handle), CONTROL_ID_STATIC);
    // The static is made after the button but placed below it: at (10, 10), inside both, the
    // button is found; at (70, 70), outside the 50 × 50 button, the static.
    EXPECT_EQ(plat::ChildWindowFromPointEx(handleOf(window), plat::Point{10, 10}, plat::CWP_ALL), buttonHandle);
    EXPECT_EQ(plat::ChildWindowFromPointEx(handleOf(window), plat::Point{70, 70}, plat::CWP_ALL), handle);
    DeleteWindow(&window);
    // Deleting the window frees the static's slot too.
    EXPECT_TRUE(Gui.statics.used().empty());
}

TEST_F(GuiFramework, FontFilesAreLimitedToThree) {
    const char* file = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    for (int i = 0; i < MAX_FONT_FILES; ++i) CreateWinFontRequest(file);
    // After three font files the fourth is fatal; FreeGuiWindowObjects clears that count, so the
    // next fatal comes from the missing file and not the limit.
    EXPECT_FATAL(CreateWinFontRequest(file), "CreateWinFont() - Too many new fonts, max 3");
    FreeGuiWindowObjects();
    EXPECT_FATAL(CreateWinFontRequest("/no/such/font.ttf"), "CreateWinFont() - Font creation failed.");
    WinFont font;
    std::strcpy(font.face, "DejaVu Serif");
    font.height = 16;
    AddWinFontRequest(&font);
    EXPECT_NE(WinFontHandle(&font), 0u);
    // Deleting a font marks the record with slot -1 and leaves it no handle.
    DeleteWinFont(&font);
    EXPECT_EQ(font.slot, -1);
    EXPECT_EQ(WinFontHandle(&font), 0u);
}

TEST_F(GuiFramework, TheThreeDWindowHandlersFitAndRestoreInterfaceWindows) {
    GuiWindow window;
    open(window, 40, 30, 320, 200, nullptr, GUI_WINDOW_CAPTION);
    plat::Hwnd handle = handleOf(window);
    // The window is first shrunk to 100 × 100 so that fitting has something to undo.
    plat::SetWindowPos(handle, 0, 0, 0, 100, 100, plat::SWP_NOMOVE | plat::SWP_NOZORDER | plat::SWP_NOACTIVATE);
    plat::Rect before;
    plat::GetWindowRect(handle, &before);
    // Fitting resizes the window until its client area is the record's 320 × 200, keeping the
    // top-left corner.
    FitWindowClientSize(handle);
    plat::Rect client;
    plat::GetClientRect(handle, &client);
    EXPECT_EQ(client.right, 320);
    EXPECT_EQ(client.bottom, 200);
    plat::Rect rect;
    plat::GetWindowRect(handle, &rect);
    EXPECT_EQ(rect.left, before.left);  // sized, not moved
    EXPECT_EQ(rect.top, before.top);
    // Restoring moves the window to (0, 0) and makes the window rectangle itself 320 wide.
    RestoreWindowSize(handle);
    plat::GetWindowRect(handle, &rect);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right - rect.left, 320);
    FitWindowClientSize(requestWindow_);  // not an interface window: left alone
    plat::GetWindowRect(requestWindow_, &rect);
    EXPECT_EQ(rect.right - rect.left, 0);
}

TEST_F(GuiFramework, ARegionCanBeAWindowsTile) {
    GuiWindow window;
    open(window, 0, 0, 8, 4);
    std::vector<std::uint8_t> palette = palette6({{1, 0, 63, 0}, {2, 0, 0, 63}});
    BitmapRegion region;
    region.width = 2;
    region.height = 2;
    region.palette = palette.data();
    // The region's 2 × 2 pixels are set after AddBitmapRegion, which is where region.pixels gets
    // its buffer.
    AddBitmapRegion(&region, &window);
    const std::uint8_t pattern[4] = {1, 2, 2, 1};
    std::memcpy(region.pixels, pattern, 4);
    // The region becomes the window's tile: tileWidth takes the region's width 2, and passing
    // nullptr sets it back to 0.
    SetWindowBackgroundRegion(&window, &region);
    EXPECT_EQ(window.tileWidth, 2);
    RepaintWindow(&window);
    plat::pumpUntilIdle();
    snapshot();
    // The 8 × 4 client repeats the 2 × 2 pattern: pixel (x, y) shows pattern[(y % 2) × 2 + x % 2],
    // entry 1 as 0x00FC00 and entry 2 as 0x0000FC.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(pixel(x, y), pattern[(y % 2) * 2 + x % 2] == 1 ? 0x00FC00u : 0x0000FCu) << x << "," << y;
    SetWindowBackgroundRegion(&window, nullptr);
    EXPECT_EQ(window.tileWidth, 0);
}

// ---- events from input and notifications ----------------------------------------------------

TEST_F(GuiFramework, MouseButtonsBecomeEventsWithModifierBits) {
    GuiWindow window;
    window.windowId = 9;
    // The window's client starts at (100, 100), so the move to (150, 130) is client point (50,
    // 30).
    open(window, 100, 100, 200, 100);
    plat::InputEvent event;
    event.x = 150;
    event.y = 130;
    event.kind = plat::InputKind::MouseMove;
    plat::postInputEvent(event);
    event.kind = plat::InputKind::ButtonDown;
    event.button = 0;
    plat::postInputEvent(event);
    plat::InputEvent shift;
    shift.kind = plat::InputKind::KeyDown;
    shift.virtualKey = plat::VK_SHIFT;
    // The Shift key-down gives no event of its own, nor does the mouse move, so three inputs of
    // the five become events.
    plat::postInputEvent(shift);
    event.button = 1;
    event.time = 10000;
    plat::postInputEvent(event);
    event.kind = plat::InputKind::ButtonUp;
    event.button = 0;
    plat::postInputEvent(event);
    plat::pumpUntilIdle();
    std::vector<GuiEvent> events = takeEvents();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, DM_LBUTTONDOWN);
    // The left button's event carries the slot in a and LBUTTONDOWN_TAG in b, where the other two
    // events carry the window id 9.
    EXPECT_EQ(events[0].a, window.slot);
    EXPECT_EQ(events[0].b, LBUTTONDOWN_TAG);
    EXPECT_EQ(events[0].c, 0);
    EXPECT_EQ(events[1].kind, DM_RBUTTONDOWN);
    EXPECT_EQ(events[1].b, 9);
    EXPECT_EQ(events[1].c, 1 | 2);  // left held, Shift
    EXPECT_EQ(events[2].kind, DM_LBUTTONUP);
    EXPECT_EQ(events[2].b, 9);
    EXPECT_EQ(events[2].c, 1 | 2);  // right held, Shift
    EXPECT_EQ(window.mouseX, 50);
    EXPECT_EQ(window.mouseY, 30);
    // After the left button's release the window records the left button up and the right one
    // still down.
    EXPECT_EQ(window.leftButton, 0);
    EXPECT_EQ(window.rightButton, 1);
}

TEST_F(GuiFramework, TheCaptureWindowTakesTheMouseUntilTheButtonIsReleased) {
    GuiWindow left;
    GuiWindow right;
    open(left, 0, 0, 100, 100);
    open(right, 200, 0, 100, 100);
    // Capture is asked for before the first move; that move's WM_SETCURSOR is where it takes
    // effect.
    CaptureMouseToWindow(&left);
    plat::InputEvent event;
    event.kind = plat::InputKind::MouseMove;
    event.x = 10;
    event.y = 10;
    plat::postInputEvent(event);  // its WM_SETCURSOR takes the capture
    plat::pumpUntilIdle();
    event.x = 250;
    event.y = 40;
    plat::postInputEvent(event);
    plat::pumpUntilIdle();
    // The window at (0, 0) reports (250, 40) as client coordinates, though the point lies over the
    // right window.
    EXPECT_EQ(left.mouseX, 250);  // outside, but captured
    EXPECT_EQ(right.mouseX, 0);
    event.kind = plat::InputKind::ButtonDown;
    plat::postInputEvent(event);
    event.kind = plat::InputKind::ButtonUp;
    plat::postInputEvent(event);
    plat::pumpUntilIdle();
    // Releasing the button ends the capture; the button events it produced are thrown away so
    // later events are not mixed with them.
    EXPECT_EQ(MouseCaptureWindow, nullptr);
    FlushGuiEvents();
    event.kind = plat::InputKind::MouseMove;
    event.x = 260;
    plat::postInputEvent(event);
    plat::pumpUntilIdle();
    // Without capture the move goes to the window under it: 260 − 200 = 60.
    EXPECT_EQ(right.mouseX, 60);
}

TEST_F(GuiFramework, AKeyboardHookThatTakesAMessageSendsItToTheDefaultProcedure) {
    GuiWindow window;
    open(window, 0, 0, 100, 100);
    // A hook returning 1 takes the message: no event is queued for it; a message the hook returns
    // 0 for is handled as usual.
    KeyboardHook = [](plat::Hwnd, unsigned message, plat::WPARAM, plat::LPARAM) -> std::uint8_t {
        return message == plat::WM_LBUTTONDOWN ? 1 : 0;
    };
    plat::SendMessage(handleOf(window), plat::WM_LBUTTONDOWN, 0, 0);
    EXPECT_EQ(PeekGuiEvent(), nullptr);
    plat::SendMessage(handleOf(window), plat::WM_RBUTTONDOWN, 0, 0);
    EXPECT_NE(PeekGuiEvent(), nullptr);
}

TEST_F(GuiFramework, AltKeysAreIgnoredAndReturnInAnEditBoxIsAnEvent) {
    GuiWindow window;
    open(window, 0, 0, 200, 100);
    // Alt keys are answered with 0 and queue no event.
    EXPECT_EQ(plat::SendMessage(handleOf(window), plat::WM_SYSKEYDOWN, plat::VK_MENU, 0), 0);
    EXPECT_EQ(PeekGuiEvent(), nullptr);
    EditBoxRecord edit;
    edit.gadgetId = 5;
    plat::Hwnd handle = RegisterEditBoxControl(&edit, &window);
    plat::SendMessage(handle, plat::WM_CHAR, 'a', 0);
    EXPECT_EQ(plat::GetWindowText(handle), "a");
    // Character 13 in an edit box becomes an event carrying the edit box's slot, gadget id and
    // window.
    plat::SendMessage(handle, plat::WM_CHAR, 13, 0);
    std::vector<GuiEvent> events = takeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, DM_CARRIAGE_RETURN);
    EXPECT_EQ(events[0].a, edit.slot);
    EXPECT_EQ(events[0].b, 5);
    EXPECT_EQ(events[0].window, &window);
}

TEST_F(GuiFramework, ButtonNotificationsMustComeFromTheButtonInTheirSlot) {
    GuiWindow window;
    open(window, 0, 0, 200, 100);
    ButtonRecord first;
    first.gadgetId = 70;
    ButtonRecord second;
    plat::Hwnd firstHandle = RegisterButtonControl(&first, &window);
    plat::Hwnd secondHandle = RegisterButtonControl(&second, &window);
    // The control id from controlIdFor(CONTROL_ID_BUTTON, slot) goes in the low word; the handle
    // in lParam must belong to the button in that slot.
    plat::WPARAM id = plat::makeLong(static_cast<unsigned>(controlIdFor(CONTROL_ID_BUTTON, first.slot)), 0);
    EXPECT_FATAL(plat::SendMessage(handleOf(window), plat::WM_COMMAND, id, static_cast<plat::LPARAM>(secondHandle)),
                 "DispatchButton: id and hwnd do not match.");
    plat::SendMessage(handleOf(window), plat::WM_COMMAND, id, static_cast<plat::LPARAM>(firstHandle));
    std::vector<GuiEvent> events = takeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, DM_BUTTONPRESSED);
    EXPECT_EQ(events[0].a, first.slot);
    EXPECT_EQ(events[0].b, 70);
}

TEST_F(GuiFramework, AClickOnAPushButtonIsAButtonPressedEvent) {
    GuiWindow window;
    open(window, 100, 100, 200, 100);
    ButtonRecord button;
    button.x = 10;
    button.y = 10;
    button.width = 60;
    button.height = 20;
    button.gadgetId = 8;
    RegisterButtonControl(&button, &window);
    plat::pumpUntilIdle();
    plat::InputEvent click;
    click.x = 120;
    // The window's client starts at (100, 100) and the button covers client (10, 10) to (70, 30),
    // so screen (120, 115) lies on it.
    click.y = 115;
    click.kind = plat::InputKind::ButtonDown;
    // A press and release at the same point make one button-pressed event.
    plat::postInputEvent(click);
    click.kind = plat::InputKind::ButtonUp;
    plat::postInputEvent(click);
    plat::pumpUntilIdle();
    std::vector<GuiEvent> events = takeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, DM_BUTTONPRESSED);
    EXPECT_EQ(events[0].a, button.slot);
    EXPECT_EQ(events[0].b, 8);
    EXPECT_EQ(events[0].window, &window);
}

TEST_F(GuiFramework, CloseGoesToTheCloseHookOrBecomesAnEvent) {
    GuiWindow window;
    window.windowId = 3;
    open(window, 0, 0, 100, 100);
    plat::SendMessage(handleOf(window), plat::WM_CLOSE, 0, 0);
    std::vector<GuiEvent> events = takeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, DM_WINDOWCLOSED);
    EXPECT_EQ(events[0].b, 3);
    // Static so the captureless lambda can count into it.
    static int hookCalls = 0;
    hookCalls = 0;
    // Once a close hook is set, close goes to it alone and no event is queued.
    CloseHook = [] { ++hookCalls; };
    GuiWindow other;
    open(other, 0, 0, 100, 100);
    plat::SendMessage(handleOf(other), plat::WM_CLOSE, 0, 0);
    EXPECT_EQ(hookCalls, 1);
    EXPECT_EQ(PeekGuiEvent(), nullptr);
}

// ---- painting ----------------------------------------------------------------------------------

TEST_F(GuiFramework, PaintDrawsRegionsThenColouredRectanglesThenTexts) {
    GuiWindow window;
    open(window, 100, 100, 200, 100);
    std::vector<std::uint8_t> palette = palette6({{1, 63, 0, 0}});
    BitmapRegion region;
    region.x = 10;
    region.y = 10;
    // The region covers client (10, 10) to (50, 50) in palette entry 1, which is 6-bit red 63 and
    // shows as 0xFC0000.
    region.width = region.height = region.blitWidth = region.blitHeight = 40;
    region.palette = palette.data();
    AddBitmapRegion(&region, &window);
    std::memset(region.pixels, 1, 40 * 40);
    static const std::uint8_t green[3] = {0, 255, 0};
    ColourRect rect;
    rect.rect = plat::Rect{30, 30, 90, 70};
    // The rectangle's colour is 8-bit, so green shows as 0x00FF00 where the region's red shows as
    // 0xFC.
    AddColourRect(&rect, green, &window);
    GuiText text;
    std::strcpy(text.text, "MMMM");
    text.x = 60;
    text.y = 40;
    text.blue = 255;
    AddText(&text, &window);
    RepaintWindow(&window);
    plat::pumpUntilIdle();
    // Client (15, 15) is in the region only, (35, 35) in both, where the rectangle wins, and (85,
    // 65) in the rectangle only.
    EXPECT_EQ(at(100 + 15, 100 + 15), 0xFC0000u);  // region only
    EXPECT_EQ(at(100 + 35, 100 + 35), 0x00FF00u);  // rectangle over the region
    EXPECT_EQ(at(100 + 85, 100 + 65), 0x00FF00u);
    snapshot();
    int blue = 0;
    // Counts blue pixels of the 30 × 20 area from the text's start, inside the rectangle; more
    // than 20 shows the text was drawn last.
    for (int y = 40; y < 60; ++y)
        for (int x = 60; x < 90; ++x) blue += mostlyBlue(pixel(100 + x, 100 + y));
    EXPECT_GT(blue, 20) << "the text is drawn over the rectangle";
}

TEST_F(GuiFramework, TilePictureCoversTheClientAndAFrontEndBackgroundIsOneEvent) {
    std::vector<std::uint8_t> palette = palette6({{1, 63, 0, 0}, {2, 0, 63, 0}, {3, 0, 0, 63}});
    std::uint8_t tile[12];
    // Tile pixel i is i % 3 + 1, so the 4 × 3 tile's rows read 1 2 3 1, 2 3 1 2 and 3 1 2 3.
    for (int i = 0; i < 12; ++i) tile[i] = static_cast<std::uint8_t>(i % 3 + 1);
    GuiWindow window;
    window.tileWidth = 4;
    window.tileHeight = 3;
    window.tilePalette = palette.data();
    window.tilePixels = tile;
    window.windowId = 21;
    open(window, 50, 60, 10, 7);
    const std::uint32_t colours[4] = {0, 0xFC0000u, 0x00FC00u, 0x0000FCu};
    snapshot();
    // The 10 × 7 client at (50, 60) repeats the tile: pixel (x, y) shows tile[(y % 3) × 4 + x %
    // 4].
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(pixel(50 + x, 60 + y), colours[tile[(y % 3) * 4 + x % 4]]) << x << "," << y;
    FlushGuiEvents();
    // From here the window's erase becomes a DM_ERASEBACKGROUND event carrying its slot and window
    // id instead of tiling.
    SetWindowDrawsBackground(&window, 0, 1);
    // Change the tile: a tiling erase would show it everywhere.
    std::uint8_t* bits = nullptr;
    ASSERT_TRUE(plat::GetDIBSectionInfo(Gui.windows.entries[window.slot].tileBitmap, nullptr, nullptr, &bits));
    std::memset(bits, 1, 12);
    RepaintWindow(&window);
    plat::pumpUntilIdle();
    std::vector<GuiEvent> events = takeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, DM_ERASEBACKGROUND);
    EXPECT_EQ(events[0].a, window.slot);
    EXPECT_EQ(events[0].b, 21);
    // Client (1, 0) keeps tile[1], entry 2's green, though the tile's pixels are now all entry 1:
    // the repaint did not tile.
    EXPECT_EQ(at(51, 60), colours[2]);
}

TEST_F(GuiFramework, AShorterTextLeavesNoRemainsOfTheLongerOne) {
    GuiWindow window;
    open(window, 0, 0, 300, 40);
    giveBrush(window, 0, 0, 32);
    GuiText text;
    std::strcpy(text.text, "WWWWWWWWWW");
    text.x = 5;
    text.y = 5;
    text.red = text.green = text.blue = 255;
    AddText(&text, &window);
    RepaintWindow(&window);
    plat::pumpUntilIdle();
    auto whiteIn = [&](int from, int to) {
        snapshot();
        int count = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = from; x < to; ++x) count += bright(pixel(x, y));
        return count;
    };
    // The old text's width is measured so that the check just below proves white existed where the
    // shorter text must later leave none.
    int oldWidth = plat::GetTextExtent(0, text.text, 10).cx;
    ASSERT_GT(whiteIn(40, 5 + oldWidth), 0);
    UpdateWinText(&text, "i");
    EXPECT_STREQ(text.text, "i");
    plat::pumpUntilIdle();
    EXPECT_EQ(whiteIn(20, 300), 0);
    // The area the longer text covered is refilled with the window's brush (0, 0, 32), shown as
    // 0x000080.
    EXPECT_EQ(at(100, 10), 0x000080u);
    EXPECT_GT(whiteIn(0, 20), 0);
}

TEST_F(GuiFramework, UpdateWinTextKeepsAtMost127Characters) {
    GuiWindow window;
    open(window, 0, 0, 100, 40);
    GuiText text;
    AddText(&text, &window);
    std::string longText(300, 'x');
    UpdateWinText(&text, longText.c_str());
    // The 300 characters are cut to 127.
    EXPECT_EQ(std::strlen(text.text), 127u);
}

// ---- bitmap regions -------------------------------------------------------------------------------

TEST_F(GuiFramework, SubRegionCopiesAreCutAtTheRegionsWidth) {
    GuiWindow window;
    open(window, 0, 0, 100, 40);
    giveBrush(window, 0, 0, 32);
    RepaintWindow(&window);
    plat::pumpUntilIdle();
    std::vector<std::uint8_t> palette = palette6({{1, 63, 0, 0}});
    BitmapRegion region;
    region.x = 5;
    region.y = 5;
    region.width = 20;
    region.height = 10;
    region.palette = palette.data();  // blit size 0: the repaint never shows it
    AddBitmapRegion(&region, &window);
    std::memset(region.pixels, 1, 200);
    // The copy starts at column 10 and asks for 50 columns, but stops at the region's width 20:
    // columns 10 to 19 and rows 0 to 9 appear at client x 15 to 24 and y 5 to 14.
    ShowBitmapSubRegion(&region, 10, 0, 50, 10);
    EXPECT_EQ(at(5 + 10, 5), 0xFC0000u);
    EXPECT_EQ(at(5 + 19, 14), 0xFC0000u);
    EXPECT_EQ(at(5 + 20, 5), 0x000080u);
    EXPECT_EQ(at(5 + 9, 5), 0x000080u);
    EXPECT_EQ(at(5 + 10, 15), 0x000080u);
}

TEST_F(GuiFramework, PaletteChangesSetOnlyTheEntriesAskedFor) {
    GuiWindow window;
    open(window, 0, 0, 100, 40);
    BitmapRegion region;
    region.width = region.height = 4;
    AddBitmapRegion(&region, &window);
    std::uint8_t rgb[48];
    for (int i = 0; i < 48; ++i) rgb[i] = static_cast<std::uint8_t>(100 + i);
    // Entries 16 to 31 take the 48 bytes as given, 8-bit and in order red, green, blue: entry 31's
    // blue is rgb[47] = 147, and entries 15 and 32 keep 0.
    ChangeBitmapRegionPalette(&region, 16, 16, rgb);
    plat::RgbQuad table[256];
    ASSERT_EQ(plat::GetDIBColorTable(Gui.regions.entries[region.slot].memoryDc, 0, 256, table), 256u);
    EXPECT_EQ(table[15].red, 0);
    EXPECT_EQ(table[16].red, 100);
    EXPECT_EQ(table[16].green, 101);
    EXPECT_EQ(table[16].blue, 102);
    EXPECT_EQ(table[31].blue, 147);
    EXPECT_EQ(table[32].red, 0);
    // 250 + 7 runs past entry 255, and a negative first entry or count is refused too; each of
    // these is fatal.
    EXPECT_FATAL(ChangeBitmapRegionPalette(&region, 250, 7, rgb), "SetBitmapRegionPalette() \n Invalid palette index");
    EXPECT_FATAL(ChangeBitmapRegionPalette(&region, -1, 2, rgb), "SetBitmapRegionPalette() \n Invalid palette index");
    EXPECT_FATAL(ChangeBitmapRegionPalette(&region, 3, -2, rgb), "SetBitmapRegionPalette() \n Invalid palette index");
}

TEST_F(GuiFramework, ARegionThatShowsNothingPostsNoRequest) {
    GuiWindow window;
    open(window, 0, 0, 100, 40);
    BitmapRegion region;
    region.width = region.height = 4;
    region.blitHeight = 4;
    AddBitmapRegion(&region, &window);
    // Static so the captureless handler can count into it.
    static int shows = 0;
    shows = 0;
    SetWindowRequestHandler(WindowRequestKind(KBT_SHOWBITMAPREGION), [](WindowRequest* block, std::uint32_t) {
        ++shows;
        CompleteWindowRequest(block);
    });
    // With blitWidth 0 the region shows nothing and no request is posted; once both blit sizes are
    // 4, one request goes out.
    ShowBitmapRegion(&region);
    EXPECT_EQ(shows, 0);
    region.blitWidth = 4;
    ShowBitmapRegion(&region);
    EXPECT_EQ(shows, 1);
}

TEST_F(GuiFramework, ARegionOnADescriptionBitmapLeavesTheBitmapWhenDeleted) {
    GuiWindow window;
    open(window, 0, 0, 100, 40);
    WinfoBitmap bitmap;
    bitmap.width = 6;
    bitmap.height = 2;
    AddDibSection(&bitmap);
    ASSERT_NE(bitmap.pixels, nullptr);
    BitmapRegion region;
    // The region uses the description bitmap's pixels instead of a buffer of its own.
    AddRegionOnBitmap(&region, &bitmap, &window);
    EXPECT_EQ(region.pixels, bitmap.pixels);
    EXPECT_EQ(FindRegionBitmap(region.slot, BITMAP_TARGET_REGION), &bitmap);
    // A lookup with target 0 finds nothing for the same slot.
    EXPECT_EQ(FindRegionBitmap(region.slot, 0), nullptr);
    plat::Hbitmap dib = Gui.dibs.entries[bitmap.dibSlot].dib;
    // The DIB belongs to the bitmap: deleting the region leaves it, and only DeleteDibSection
    // removes it.
    DeleteBitmapRegion(&region);
    EXPECT_TRUE(plat::IsGdiObject(dib));
    DeleteDibSection(&bitmap);
    EXPECT_FALSE(plat::IsGdiObject(dib));
}

TEST_F(GuiFramework, TheDebugGraphDrawsItsTracesIntoARegionOfItsOwnWindow) {
    OpenDebugWindow();
    ASSERT_TRUE(DebugWindowExists());
    GraphRegionHooks failing;
    // A create hook that returns no pixels makes InitGraphWindow fatal.
    failing.create = [](int, int) -> std::uint8_t* { return nullptr; };
    SetGraphRegionHooks(failing);
    EXPECT_FATAL(InitGraphWindow(1), "InitGraphWindow() - Unable to create bitmap region");
    // GraphWindow is set back to a fresh record before the second InitGraphWindow.
    GraphWindow = GraphWindowRecord{};
    GraphRegionHooks hooks;
    hooks.create = CreateGraphRegion;
    hooks.show = ShowGraphRegion;
    SetGraphRegionHooks(hooks);
    InitGraphWindow(1);
    ASSERT_NE(GraphWindow.pixels, nullptr);
    SetGraphTrace(1, 0.0, 100.0, "half");
    for (int i = 0; i < GRAPH_SAMPLES; ++i) AddGraphSample(1, 50.0);  // row 142
    DrawGraphWindow();
    plat::Hwnd graph = 0;
    // The graph window is found by its title "Graph" among the used window slots.
    for (int slot : Gui.windows.used())
        if (std::strcmp(Gui.windows.entries[slot].window->title, "Graph") == 0) graph = Gui.windows.entries[slot].hwnd;
    ASSERT_NE(graph, 0u);
    plat::Point origin;
    plat::ClientToScreen(graph, &origin);
    snapshot();
    // Column 320 of the graph window's client shows the 50-of-100 trace at row 142, and row 100
    // shows the background.
    EXPECT_EQ(pixel(origin.x + 320, origin.y + 142), 0x0000A8u);  // trace 1 in colour 1
    EXPECT_EQ(pixel(origin.x + 320, origin.y + 100), 0xA8A8A8u);  // background colour 7
    // The default hooks go back and the debug window is reset, as this test opened both.
    SetGraphRegionHooks(GraphRegionHooks{});
    ResetDebugWindow();
}

// ---- sizing, activation and restore ---------------------------------------------------------------------

TEST_F(GuiFramework, SizingIsRefused) {
    GuiWindow window;
    open(window, 40, 30, 200, 100, nullptr, GUI_WINDOW_SIZING);
    plat::Rect proposed{0, 0, 500, 500};
    // Sizing is refused by returning 1 and writing the window's present rectangle into the
    // proposed one.
    EXPECT_EQ(plat::SendMessage(handleOf(window), plat::WM_SIZING, 0, reinterpret_cast<plat::LPARAM>(&proposed)), 1);
    plat::Rect actual;
    plat::GetWindowRect(handleOf(window), &actual);
    EXPECT_EQ(proposed.left, actual.left);
    EXPECT_EQ(proposed.right, actual.right);
    EXPECT_EQ(proposed.bottom, actual.bottom);
}

TEST_F(GuiFramework, AScreenSaverRequestIsRefusedAndHoldsOffDeactivationUntilActivated) {
    GuiWindow window;
    open(window, 0, 0, 800, 600);
    plat::Hwnd handle = handleOf(window);
    // A display mode change to 640 × 480; the mode recorded for the desktop before it is what
    // deactivation later puts back.
    ASSERT_EQ(ChangeDisplayMode(640, 480, -1), 0);
    // The screen-saver command is answered with 0.
    EXPECT_EQ(plat::SendMessage(handle, plat::WM_SYSCOMMAND, plat::SC_SCREENSAVE, 0), 0);
    // A deactivation right after the screen-saver request marks the application inactive without
    // minimising it; after WM_ACTIVATE the next one minimises and puts back the 800-wide mode.
    plat::SendMessage(handle, plat::WM_ACTIVATEAPP, 0, 0);
    EXPECT_FALSE(plat::IsIconic(handle));
    EXPECT_TRUE(AppInactive());
    plat::SendMessage(handle, plat::WM_ACTIVATE, plat::WA_ACTIVE, 0);
    plat::SendMessage(handle, plat::WM_ACTIVATEAPP, 0, 0);
    EXPECT_TRUE(plat::IsIconic(handle));
    EXPECT_EQ(GuiMinimised, 1);
    plat::DisplayMode mode;
    plat::displayGetMode(&mode);
    EXPECT_EQ(mode.width, 800) << "the recorded desktop mode is put back";
}

TEST_F(GuiFramework, WithoutResolutionSwitchingDeactivationNeitherMinimisesNorRestoresColours) {
    // With switching off, deactivation neither minimises the window nor gives the user's desktop
    // colours back.
    SwitchRezFlag = 0;
    GuiWindow window;
    open(window, 0, 0, 800, 600);
    const std::uint8_t colour[3] = {1, 2, 3};
    SetDesktopColourRequest(5, colour);
    plat::SendMessage(handleOf(window), plat::WM_ACTIVATEAPP, 0, 0);
    EXPECT_FALSE(plat::IsIconic(handleOf(window)));
    EXPECT_EQ(plat::GetSysColor(5), plat::rgb(1, 2, 3));
}

// Global because recordSuspend is passed as a plain function pointer.
std::vector<int> suspendCalls;
void recordSuspend(int suspended) { suspendCalls.push_back(suspended); }

TEST_F(GuiFramework, ReturningToAMinimisedInterfaceRestoresItsLayoutAndColours) {
    SetAppSuspendCallback(recordSuspend);
    ASSERT_EQ(GetAppSuspendCallback(), recordSuspend) << "the deactivation callback is the first one set";
    suspendCalls.clear();
    GuiWindow window;
    open(window, 0, 0, 800, 600);
    plat::Hwnd handle = handleOf(window);
    plat::ColorRef users = plat::GetSysColor(5);
    const std::uint8_t colour[3] = {1, 2, 3};
    SetDesktopColourRequest(5, colour);
    static std::uint8_t gameFlag = 0;
    gameFlag = 0;
    // The flag is set to 1 while the interface is minimised and cleared on restore.
    RegisterMinimiseFlag(&gameFlag);
    // The size the interface's desktop should have on restore, 640 × 480, checked against the
    // display mode at the end.
    SetDesktopRezOrRecorded(640, 480);  // the interface's desktop size
    plat::SendMessage(handle, plat::WM_ACTIVATEAPP, 0, 0);
    ASSERT_TRUE(plat::IsIconic(handle));
    EXPECT_EQ(plat::GetSysColor(5), users);
    EXPECT_EQ(gameFlag, 1);
    plat::InputEvent restore;
    restore.kind = plat::InputKind::Restore;
    // Restoring brings back the window's rectangle at (0, 0), the application's desktop colour,
    // topmost order and the 640 × 480 mode, and calls the suspend callback with 0 after the 1 it
    // got on deactivation.
    plat::postInputEvent(restore);
    plat::pumpUntilIdle();
    EXPECT_FALSE(plat::IsIconic(handle));
    plat::Rect rect;
    plat::GetWindowRect(handle, &rect);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, 800);
    EXPECT_EQ(rect.bottom, 600);
    EXPECT_EQ(plat::GetSysColor(5), plat::rgb(1, 2, 3));
    EXPECT_EQ(gameFlag, 0);
    EXPECT_TRUE(plat::IsTopmost(handle));
    EXPECT_EQ(GuiTopmostWindow, handle);
    EXPECT_EQ(GuiMinimised, 0);
    plat::DisplayMode mode;
    plat::displayGetMode(&mode);
    EXPECT_EQ(mode.width, 640) << "the interface's desktop size comes back";
    EXPECT_EQ(mode.height, 480);
    EXPECT_EQ(suspendCalls, (std::vector<int>{1, 0}));
}

TEST_F(GuiFramework, AStayingDeactivationModeKeepsTheInterfaceUpOnce) {
    GuiWindow window;
    open(window, 0, 0, 800, 600);
    plat::Hwnd handle = handleOf(window);
    EXPECT_TRUE(plat::IsTopmost(handle));
    // SetDeactivateMode(1, 0) drops the window from topmost; the first deactivation after it keeps
    // the window up and the second minimises it.
    SetDeactivateMode(1, 0);
    EXPECT_FALSE(plat::IsTopmost(handle));
    plat::SendMessage(handle, plat::WM_ACTIVATEAPP, 0, 0);
    EXPECT_FALSE(plat::IsIconic(handle));
    plat::SendMessage(handle, plat::WM_ACTIVATEAPP, 0, 0);
    EXPECT_TRUE(plat::IsIconic(handle));
}

TEST_F(GuiFramework, DialogKeysPressTheButtonsWithIdsOneAndTwo) {
    GuiWindow window;
    open(window, 0, 0, 200, 100, nullptr, GUI_WINDOW_CAPTION);
    // A static child with control id 1 stands for the dialog's OK button.
    plat::Hwnd ok = plat::CreateWindowEx(0, "STATIC", "OK", plat::WS_CHILD | plat::WS_VISIBLE, 0, 0, 20, 20, handleOf(window), 1);
    plat::Msg enter{ok, plat::WM_KEYDOWN, plat::VK_RETURN, 0, 0};
    // Enter is not translated until dialog keys are enabled.
    EXPECT_FALSE(TranslateDialogKeys(&enter));
    EXPECT_EQ(EnableDialogKeys(1), 0);
    EXPECT_TRUE(TranslateDialogKeys(&enter));
    plat::setMessageTrace(true);
    plat::pumpUntilIdle();
    char expected[64];
    // The trace line expected is the window's handle, WM_COMMAND, wParam 1 and the OK control's
    // handle, in the trace's hex format.
    std::snprintf(expected, sizeof expected, "%X %04X 1 %X", handleOf(window), plat::WM_COMMAND, ok);
    std::vector<std::string> trace = plat::takeMessageTrace();
    EXPECT_NE(std::find(trace.begin(), trace.end(), std::string(expected)), trace.end());
}

// ---- two threads ----------------------------------------------------------------------------------------

TEST(GuiThreads, TheGameThreadBuildsAWindowThroughRequestsAndTearsDownWithoutWaiting) {
    // Sets up without the fixture, because the request window must belong to another thread and so
    // requests from this thread are not run directly.
    plat::resetWindowSystem();
    ResetWindowRequestChannel();
    ResetGuiRegistry();
    ResetDisplayState();
    plat::resetDisplay();
    DDInitDisplaySettings();
    NormalModeFlag = 1;
    guiInstallWindowRequests();
    plat::Event started;
    plat::ThreadId windowThread = 0;
    // A thread message of the test's own: a message with hwnd 0 and this number ends the loop.
    constexpr unsigned STOP = plat::WM_APP + 0x300;
    // The window thread makes its request window, records its thread id, sets the request window
    // and only then signals that it has started.
    std::thread thread([&] {
        plat::Hwnd request = plat::CreateWindow("STATIC", "", plat::WS_POPUP, 0, 0, 0, 0, 0, 0);
        plat::SetWindowProc(request, requestWindowProc);
        windowThread = plat::currentThreadId();
        SetRequestWindow(request, windowThread);
        started.set();
        plat::Msg message;
        // The loop ends on STOP, or when GetMessage returns anything but 1.
        while (plat::GetMessage(&message, 0, 0, 0) == 1) {
            if (message.hwnd == 0 && message.message == STOP) break;
            plat::TranslateMessage(&message);
            plat::DispatchMessage(&message);
        }
    });
    // No request is posted before the window thread has set the request window.
    started.wait();
    WindowRequest begin{};
    PostWindowRequest(KBT_BEGINGUI, 0, &begin);
    AddWinFontRequest(&DefaultWinFont);
    GuiWindow window;
    window.x = 10;
    window.y = 20;
    window.width = 64;
    window.height = 32;
    AddWindowRequest(&window, 0);
    RevealWindow(&window);
    std::vector<std::uint8_t> palette(768, 0);
    palette[3 * 9 + 1] = 63;
    BitmapRegion region;
    region.width = region.height = region.blitWidth = region.blitHeight = 16;
    region.palette = palette.data();
    AddBitmapRegion(&region, &window);
    std::memset(region.pixels, 9, 256);
    ShowBitmapRegion(&region);
    // The desktop is read right after ShowBitmapRegion with no pump on this thread, so the check
    // needs the window thread to have carried out the requests before they returned; client (5, 5)
    // is screen (15, 25), and entry 9's 6-bit green 63 shows as 0x00FC00.
    std::vector<std::uint32_t> desktop = plat::desktopPixels();
    EXPECT_EQ(desktop[static_cast<std::size_t>(20 + 5) * plat::DESKTOP_WIDTH + 10 + 5], 0x00FC00u);
    plat::Hwnd handle = Gui.windows.entries[window.slot].hwnd;
    const std::uint8_t colour[3] = {9, 9, 9};
    plat::ColorRef users = plat::GetSysColor(3);
    SetDesktopColourRequest(3, colour);
    ReallyEndGui();  // from the game thread: hides, restores colours, waits for nothing
    EXPECT_FALSE(plat::IsWindowVisible(handle));
    EXPECT_EQ(plat::GetSysColor(3), users);
    EXPECT_EQ(plat::displayObjectCount(), 0) << "the display settings were finalised";
    // STOP goes to the window thread's id, so it arrives as a thread message with hwnd 0; the join
    // comes before the registry and channel are reset.
    plat::PostThreadMessage(windowThread, STOP, 0, 0);
    thread.join();
    ResetGuiRegistry();
    ResetWindowRequestChannel();
    plat::resetWindowSystem();
}

}  // namespace
