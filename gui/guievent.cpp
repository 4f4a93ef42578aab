/*
 * Turns window-thread notifications from interface controls into GuiEvent records and queues them
 * in a fixed ring for the game thread. The dispatchers find the control's slot by its handle or by
 * the slot packed in its control id, and update the stored position where the control scrolls.
 * Each pushed event carries the slot as a, usually the gadget or window id as b, and an extra
 * value as c. PushGuiEvent and DropGuiEvent change the ring under a private mutex, while
 * PeekGuiEvent reads the oldest event in place.
 */
#include "gui/guievent.h"

#include <mutex>

#include "core/fatal.h"
#include "gui/controls.h"
#include "gui/gadgets.h"
#include "gui/guiwin.h"

GuiEventRing EventRing;

namespace {

// The mutex is allocated once and never destroyed, so the lock still exists if an event is pushed
// while static objects are being destroyed.
std::mutex& ringLock() {
    static std::mutex* lock = new std::mutex;
    return *lock;
}

void push(std::uint8_t kind, std::int32_t a, std::int32_t b, std::int32_t c, GuiWindow* window) {
    GuiEvent event;
    event.kind = kind;
    event.a = a;
    event.b = b;
    event.c = c;
    event.window = window;
    PushGuiEvent(&event);
}

// Indexed by the scroll code 0 to 8 (line up, line down, page up, page down, thumb position, thumb
// track, top, bottom, end scroll). A scroll bar's end of scroll is reported again as a thumb
// position, while a trackbar's is its end-track event.
constexpr std::uint8_t SCROLL_EVENTS[9] = {DM_SB_LINEUP, DM_SB_LINEDOWN, DM_SB_PAGEUP, DM_SB_PAGEDOWN, DM_SB_THUMBPOSITION,
                                           DM_SB_THUMBTRACK, DM_SB_TOP, DM_SB_BOTTOM, DM_SB_THUMBPOSITION};
constexpr std::uint8_t TRACK_EVENTS[9] = {DM_TB_LINEUP, DM_TB_LINEDOWN, DM_TB_PAGEUP, DM_TB_PAGEDOWN, DM_TB_THUMBPOSITION,
                                          DM_TB_THUMBTRACK, DM_TB_TOP, DM_TB_BOTTOM, DM_TB_ENDTRACK};

}  // namespace

int PushGuiEvent(const GuiEvent* event) {
    std::lock_guard<std::mutex> guard(ringLock());
    // A full ring drops the new event and reports 0; events already queued are never overwritten.
    if (EventRing.count.load() >= GUI_EVENT_RING) return 0;
    EventRing.slots[EventRing.writeIndex] = *event;
    EventRing.writeIndex = (EventRing.writeIndex + 1) % GUI_EVENT_RING;
    EventRing.count.fetch_add(1);
    return 1;
}

GuiEvent* PeekGuiEvent() {
    // Takes no lock, and the pointer is to the ring slot itself, so the caller must read the event
    // before DropGuiEvent frees that slot for reuse.
    if (EventRing.count.load() == 0) return nullptr;
    return &EventRing.slots[EventRing.readIndex];
}

void DropGuiEvent() {
    std::lock_guard<std::mutex> guard(ringLock());
    if (EventRing.count.load() == 0) return;
    EventRing.readIndex = (EventRing.readIndex + 1) % GUI_EVENT_RING;
    EventRing.count.fetch_sub(1);
}

void FlushGuiEvents() {
    while (PeekGuiEvent()) DropGuiEvent();
}

void ResetGuiEventRing() {
    std::lock_guard<std::mutex> guard(ringLock());
    EventRing.count.store(0);
    EventRing.readIndex = 0;
    EventRing.writeIndex = 0;
}

void DispatchButton(plat::Hwnd control, int typeCode, int slot) {
    std::lock_guard<std::recursive_mutex> guard(GuiLock());
    if (typeCode == CONTROL_ID_BUTTON) {
        // The slot comes from the control id, so it is checked against the table's range and
        // against the handle that sent the command before it is used.
        if (slot < 0 || slot >= BUTTON_SLOTS || Gui.buttons.entries[slot].hwnd != control) {
            FatalError("DispatchButton: id and hwnd do not match.");
            return;
        }
        const ButtonSlot& entry = Gui.buttons.entries[slot];
        push(DM_BUTTONPRESSED, slot, entry.record ? entry.record->gadgetId : 0, 0, entry.owner);
    } else {
        if (slot < 0 || slot >= BITMAP_BUTTON_SLOTS || Gui.bitmapButtons.entries[slot].hwnd != control) {
            FatalError("DispatchButton: id and hwnd do not match.");
            return;
        }
        const BitmapButtonSlot& entry = Gui.bitmapButtons.entries[slot];
        // Bitmap buttons also report their record's value as c.
        push(DM_BUTTONPRESSED, slot, entry.record ? entry.record->gadgetId : 0, entry.record ? entry.record->value : 0,
             entry.owner);
    }
}

void GuiCommandEvent(plat::WPARAM wParam, plat::LPARAM lParam) {
    unsigned id = plat::loWord(wParam);
    unsigned code = plat::hiWord(wParam);
    plat::Hwnd control = static_cast<plat::Hwnd>(lParam);
    // A control id packs the control type in its low 6 bits and the slot above them: id 323 is
    // type 3, slot 5.
    int type = static_cast<int>(id & 0x3Fu);
    int slot = static_cast<int>(id >> 6);
    // Types 1 to 7 are looked up by handle among the owner-drawn controls, ignoring the slot bits;
    // an unknown handle is dropped.
    if (type >= 1 && type <= 7) {
        GuiWindow* owner = nullptr;
        int drawSlot = FindOwnerDrawByHwnd(control, &owner);
        if (drawSlot >= 0) DispatchOwnerDrawMessage(control, drawSlot, static_cast<int>(code));
        return;
    }
    switch (type) {
    case CONTROL_ID_COMBOBOX: {
        // Only notification code 1 (selection change) is reported. The combo box is found by
        // handle among the used slots, and its current selection goes out as c.
        if (code != 1) {
            GuiTrace("Unhandled combobox command.");
            return;
        }
        std::lock_guard<std::recursive_mutex> guard(GuiLock());
        for (int comboSlot : Gui.comboBoxes.used()) {
            const ComboBoxSlot& entry = Gui.comboBoxes.entries[comboSlot];
            if (entry.hwnd != control) continue;
            int selected = static_cast<int>(plat::SendMessage(control, plat::CB_GETCURSEL, 0, 0));
            push(DM_CBN_SELCHANGE, comboSlot, entry.record ? entry.record->gadgetId : 0, selected, entry.owner);
            return;
        }
        return;
    }
    case 11: GuiTrace("Listbox command"); return;
    case 12: GuiTrace("Static command"); return;
    case 13: GuiTrace("Treeview command"); return;
    case 15: GuiTrace("Trackbar command"); return;
    case 16: GuiTrace("Scrollbar command"); return;
    case 17: GuiTrace("Tabcontrol command"); return;
    case 18: GuiTrace("Updown command"); return;
    case CONTROL_ID_BUTTON:
    case CONTROL_ID_BITMAP_BUTTON: DispatchButton(control, type, slot); return;
    // Owner-drawn controls of this type take their slot straight from the id.
    case CONTROL_ID_OWNERDRAW: DispatchOwnerDrawMessage(control, slot, static_cast<int>(code)); return;
    default: return;
    }
}

void GuiScrollEvent(plat::WPARAM wParam, plat::LPARAM lParam) {
    unsigned code = plat::loWord(wParam);
    int thumb = static_cast<int>(plat::hiWord(wParam));
    plat::Hwnd control = static_cast<plat::Hwnd>(lParam);
    // Codes above end-scroll would index past the event tables.
    if (code > plat::SB_ENDSCROLL) return;
    std::lock_guard<std::recursive_mutex> guard(GuiLock());
    for (int slot : Gui.scrollbars.used()) {
        ScrollbarSlot& entry = Gui.scrollbars.entries[slot];
        if (entry.hwnd != control) continue;
        // This is the last position where a full page still fits. With range 0 to 99 and page 10
        // it is 90, so page down from 85 stops at 90.
        int highest = entry.maximum - entry.page + 1;
        int position = entry.position;
        switch (code) {
        case plat::SB_LINEUP: position = std::max(position - entry.line, entry.minimum); break;
        case plat::SB_LINEDOWN: position = std::min(position + entry.line, highest); break;
        case plat::SB_PAGEUP: position = std::max(position - entry.page, entry.minimum); break;
        case plat::SB_PAGEDOWN: position = std::min(position + entry.page, highest); break;
        case plat::SB_THUMBPOSITION:
        case plat::SB_THUMBTRACK: position = thumb; break;
        // Top is the range's start (0 for the ranges the screens use).
        case plat::SB_TOP: position = entry.minimum; break;
        case plat::SB_BOTTOM: position = highest; break;
        default: break;
        }
        entry.position = position;
        plat::ScrollInfo info;
        info.minimum = entry.minimum;
        info.maximum = entry.maximum;
        info.page = static_cast<unsigned>(entry.page);
        info.position = position;
        info.trackPosition = position;
        // The control is given the new position and redrawn, and the record mirrors it for the
        // game thread. End-scroll keeps the position but still refreshes the control and reports.
        plat::SetScrollInfo(control, plat::SB_CTL, info, true);
        if (entry.record) entry.record->position = position;
        // c carries the raw thumb value from wParam, not the new position.
        push(SCROLL_EVENTS[code], slot, entry.record ? entry.record->gadgetId : 0, thumb, entry.owner);
        return;
    }
    for (int slot : Gui.trackbars.used()) {
        TrackbarSlot& entry = Gui.trackbars.entries[slot];
        // Trackbars without a record are skipped, since their position is kept only in the record.
        if (entry.hwnd != control || !entry.record) continue;
        TrackbarRecord& record = *entry.record;
        int position = record.position;
        switch (code) {
        // Line moves step by 1 and page moves by 5, held inside the record's range; the trackbar
        // control itself is not updated here.
        case plat::SB_LINEUP: if (position > record.minimum) --position; break;
        case plat::SB_LINEDOWN: if (position < record.maximum) ++position; break;
        // Below the range the page and top moves give its start (0 for the ranges the screens use).
        case plat::SB_PAGEUP: position = position - 5 >= record.minimum ? position - 5 : record.minimum; break;
        case plat::SB_PAGEDOWN: position = position + 5 <= record.maximum ? position + 5 : record.maximum; break;
        case plat::SB_THUMBPOSITION:
        case plat::SB_THUMBTRACK: position = thumb; break;
        case plat::SB_TOP: position = record.minimum; break;
        case plat::SB_BOTTOM: position = record.maximum; break;
        default: break;
        }
        record.position = position;
        push(TRACK_EVENTS[code], slot, record.gadgetId, thumb, entry.owner);
        return;
    }
}

void GuiMouseButtonEvent(plat::Hwnd window, unsigned message, plat::WPARAM keys) {
    bool doubleClick = message == plat::WM_LBUTTONDBLCLK || message == plat::WM_RBUTTONDBLCLK;
    int slot = WindowSlotOfHandle(window);
    // A double click on a child window that is not an interface window is credited to its parent's
    // window slot.
    if (slot < 0 && doubleClick) slot = WindowSlotOfHandle(plat::GetParent(window));
    if (slot < 0) return;
    GuiWindow* record = Gui.windows.entries[slot].window;
    if (!record) return;
    bool left = message == plat::WM_LBUTTONDOWN || message == plat::WM_LBUTTONUP || message == plat::WM_LBUTTONDBLCLK;
    std::int32_t modifiers = 0;
    // Bit 1 means the other mouse button is also held, bit 2 means Shift and bit 4 means Control.
    if (keys & (left ? plat::MK_RBUTTON : plat::MK_LBUTTON)) modifiers |= 1;
    if (keys & plat::MK_SHIFT) modifiers |= 2;
    if (keys & plat::MK_CONTROL) modifiers |= 4;
    std::uint8_t kind = 0;
    switch (message) {
    case plat::WM_LBUTTONDOWN: kind = DM_LBUTTONDOWN; break;
    case plat::WM_RBUTTONDOWN: kind = DM_RBUTTONDOWN; break;
    case plat::WM_LBUTTONUP: kind = DM_LBUTTONUP; break;
    case plat::WM_RBUTTONUP: kind = DM_RBUTTONUP; break;
    case plat::WM_LBUTTONDBLCLK: kind = DM_LBUTTONDBLCLK; break;
    case plat::WM_RBUTTONDBLCLK: kind = DM_RBUTTONDBLCLK; break;
    default: return;
    }
    // A left-button press carries LBUTTONDOWN_TAG as b instead of the window id.
    push(kind, slot, kind == DM_LBUTTONDOWN ? LBUTTONDOWN_TAG : record->windowId, modifiers, record);
}

void GuiCloseEvent(plat::Hwnd window) {
    // A set close hook replaces the event entirely, and no window lookup is made.
    if (CloseHook) {
        CloseHook();
        return;
    }
    int slot = WindowSlotOfHandle(window);
    if (slot < 0 || !Gui.windows.entries[slot].window) return;
    GuiWindow* record = Gui.windows.entries[slot].window;
    push(DM_WINDOWCLOSED, slot, record->windowId, 0, record);
}
