/*
 * Keeps owner-drawn buttons in a slot table and exclusion groups as linked member lists, all
 * guarded by GuiLock. Creation, deletion, state and dialog-id changes go through window requests
 * whose four handlers InstallOwnerDrawRequests registers, so the button windows are touched only
 * inside serveAdd, serveSetState and the rest. Turning a grouped toggle on, by request or by
 * click, sets every other member off and repaints them. Painting blits the on or off bitmap, adds
 * a focus rectangle in keyboard dialog mode and centres the caption. Clicks on push and toggle
 * buttons queue DM_BUTTONPRESSED events carrying the slot and the record's gadget id.
 */
#include "gui/ownerdraw.h"

#include <cstring>

#include "core/fatal.h"
#include "gui/controls.h"
#include "gui/gadgets.h"
#include "gui/guievent.h"
#include "gui/guiwin.h"
#include "gui/winface.h"

namespace {

// One link of a group's singly linked member list; slot is the owner-draw slot it names.
struct MemberEntry {
    std::int32_t slot = -1;
    std::int32_t next = -1;  // next member entry of the group, -1 ends
};
// Head of a group's member list.
struct GroupEntry {
    std::int32_t first = -1;  // first member entry, -1 for an empty group
};

SlotTable<OwnerDrawSlot, OWNERDRAW_SLOTS> slots;
SlotTable<GroupEntry, EXCLUSION_GROUPS> groups;
SlotTable<MemberEntry, EXCLUSION_MEMBERS> members;
// Slot drawn with the focus rectangle, -1 for none; destroySlot clears it when that slot goes.
int highlight = -1;
// Set on BN_SETFOCUS from IsNotFocusWindow; the next click calls ResetFocusWindow and clears it.
bool focusReturn = false;

// request comes first, so the handlers' reinterpret_cast from the WindowRequest pointer reaches
// record and value.
struct OwnerDrawBlock {
    WindowRequest request;
    OwnerDrawRecord* record = nullptr;
    int value = 0;
};

// Bounds are checked before inUse, so a negative or too large slot never indexes the table.
bool validSlot(int slot) { return slot >= 0 && slot < OWNERDRAW_SLOTS && slots.inUse(slot); }

// Paints outside WM_DRAWITEM through the button's own DC; does nothing while the slot has no
// window or no DC is given.
void paintNow(int slot) {
    plat::Hwnd handle = slots.entries[slot].hwnd;
    if (!handle) return;
    plat::Hdc hdc = plat::GetDC(handle);
    if (!hdc) return;
    PaintOwnerDrawButton(slot, hdc);
    plat::ReleaseDC(handle, hdc);
}

// Every member of the group on when it is the slot, off otherwise, each painted.
void lightOnly(int group, int slot) {
    for (int entry = groups.entries[group].first; entry >= 0; entry = members.entries[entry].next) {
        int member = members.entries[entry].slot;
        // Members whose slot was freed or has no record are skipped, not unlinked.
        if (!validSlot(member) || !slots.entries[member].record) continue;
        slots.entries[member].record->state = member == slot ? 1 : 0;
        paintNow(member);
    }
}

// Runs with the slot already taken by AddOwnerDrawButton; on failure hwnd stays 0 and the request
// still completes.
void serveAdd(WindowRequest* block, std::uint32_t) {
    auto* b = reinterpret_cast<OwnerDrawBlock*>(block);
    OwnerDrawRecord* record = b->record;
    std::lock_guard<std::recursive_mutex> guard(GuiLock());
    OwnerDrawSlot& entry = slots.entries[record->slot];
    plat::Hwnd handle = plat::CreateWindowEx(
        OneShotExStyle | plat::WS_EX_TOPMOST, "BUTTON", "",
        OneShotStyle | plat::WS_CHILD | plat::WS_VISIBLE | plat::BS_OWNERDRAW | plat::BS_NOTIFY, record->x, record->y,
        record->width, record->height, entry.parent,
        static_cast<plat::Hmenu>(controlIdFor(CONTROL_ID_OWNERDRAW, record->slot % 1024)));
    entry.hwnd = handle;
    // Places the new button on top of its siblings' z-order at its own rectangle.
    if (handle) plat::SetWindowPos(handle, plat::HWND_TOP, record->x, record->y, record->width, record->height, 0);
    // Only this creation gets the extra style; OneShotExStyle is left for ClearCreationStyles in
    // AddOwnerDrawButton.
    OneShotStyle = 0;
    CompleteWindowRequest(block);
}

// Callers hold GuiLock.
void destroySlot(int slot) {
    OwnerDrawSlot& entry = slots.entries[slot];
    if (entry.group >= 0 && groups.inUse(entry.group)) {
        // Out of its group first, so the group never names a freed slot.
        int* link = &groups.entries[entry.group].first;
        // Walking a pointer to the link unlinks the head and a middle entry with the same code.
        while (*link >= 0) {
            int current = *link;
            if (members.entries[current].slot == slot) {
                *link = members.entries[current].next;
                members.entries[current] = MemberEntry{};
                members.free(current);
                break;
            }
            link = &members.entries[current].next;
        }
    }
    if (entry.hwnd) plat::DestroyWindow(entry.hwnd);
    if (highlight == slot) highlight = -1;
    entry = OwnerDrawSlot{};
    slots.free(slot);
}

// Destroys only when the slot still belongs to this record, so a freed and reused slot's new
// button is left alone; record->slot becomes -1 either way.
void serveDelete(WindowRequest* block, std::uint32_t) {
    OwnerDrawRecord* record = reinterpret_cast<OwnerDrawBlock*>(block)->record;
    std::lock_guard<std::recursive_mutex> guard(GuiLock());
    if (validSlot(record->slot) && slots.entries[record->slot].record == record) destroySlot(record->slot);
    record->slot = -1;
    CompleteWindowRequest(block);
}

// value is 0 or 1, normalised by SetOwnerDrawState. An unchanged state paints nothing. Example:
// group of slots 3, 5 and 7, slot 5 set to 1: 3 and 7 become 0 and all three are painted; setting
// 0, or a button without group, repaints that one button only.
void serveSetState(WindowRequest* block, std::uint32_t) {
    auto* b = reinterpret_cast<OwnerDrawBlock*>(block);
    OwnerDrawRecord* record = b->record;
    std::lock_guard<std::recursive_mutex> guard(GuiLock());
    if (record->state != b->value) {
        record->state = static_cast<std::uint8_t>(b->value);
        int slot = record->slot;
        if (validSlot(slot)) {
            int group = slots.entries[slot].group;
            if (group >= 0 && b->value == 1) lightOnly(group, slot);
            else paintNow(slot);
        }
    }
    CompleteWindowRequest(block);
}

// Skipped when the slot is free or its window was never created.
void serveSetDialogId(WindowRequest* block, std::uint32_t) {
    auto* b = reinterpret_cast<OwnerDrawBlock*>(block);
    std::lock_guard<std::recursive_mutex> guard(GuiLock());
    if (validSlot(b->record->slot) && slots.entries[b->record->slot].hwnd)
        plat::SetDlgCtrlID(slots.entries[b->record->slot].hwnd, b->value);
    CompleteWindowRequest(block);
}

// The block lives on this stack frame, so it is valid only while RunWindowRequestAnyThread runs.
void run(std::uint16_t message, OwnerDrawRecord* record, int value) {
    OwnerDrawBlock block{};
    block.record = record;
    block.value = value;
    RunWindowRequestAnyThread(WindowRequestKind(message), 0, &block.request);
}

// Reads three bytes in red, green, blue order.
plat::ColorRef colourOf(const std::uint8_t* rgb) { return plat::rgb(rgb[0], rgb[1], rgb[2]); }

}  // namespace

// Takes a slot under the lock with the owning window's handle (0 when WindowSlotOf finds none) and
// the kind. Only push and toggle kinds get a button window; other kinds keep a slot without one.
// ClearCreationStyles runs for every kind.
void AddOwnerDrawButton(OwnerDrawRecord* record, GuiWindow* window, int kind) {
    {
        std::lock_guard<std::recursive_mutex> guard(GuiLock());
        int slot = slots.take();
        int windowSlot = WindowSlotOf(window);
        slots.entries[slot] =
            OwnerDrawSlot{record, window, windowSlot >= 0 ? Gui.windows.entries[windowSlot].hwnd : 0, 0, -1, kind};
        // Every button starts off.
        record->state = 0;
        record->slot = slot;
    }
    if (kind == OWNERDRAW_PUSH || kind == OWNERDRAW_TOGGLE) run(KBT_ADDOWNERDRAWBUTTON, record, 0);
    ClearCreationStyles();
}

void DeleteOwnerDrawButton(OwnerDrawRecord* record) { run(KBT_DELETEOWNERDRAWBUTTON, record, 0); }
// Any nonzero state becomes 1.
void SetOwnerDrawState(OwnerDrawRecord* record, int state) { run(KBT_SETOWNERDRAWSTATE, record, state ? 1 : 0); }
void SetOwnerDrawDialogId(OwnerDrawRecord* record, int controlId) { run(KBT_SETDLGOWNERDRAWBUTT, record, controlId); }

// The group starts with no members.
int NewExclusionGroup() {
    std::lock_guard<std::recursive_mutex> guard(GuiLock());
    int group = groups.take();
    groups.entries[group] = GroupEntry{};
    return group;
}

// Ignored for a freed slot, an unknown group or a button already in a group. Appending walks the
// whole list, so joining costs the group's length.
void AddToExclusionGroup(OwnerDrawRecord* record, int group) {
    std::lock_guard<std::recursive_mutex> guard(GuiLock());
    if (!validSlot(record->slot) || group < 0 || group >= EXCLUSION_GROUPS || !groups.inUse(group)) return;
    if (slots.entries[record->slot].group >= 0) return;  // a button belongs to one group at most
    int entry = members.take();
    // Appended, so a group lists its members in the order they joined.
    members.entries[entry] = MemberEntry{record->slot, -1};
    int* link = &groups.entries[group].first;
    while (*link >= 0) link = &members.entries[*link].next;
    *link = entry;
    slots.entries[record->slot].group = group;
}

// The buttons stay; they only lose their group, so their toggles flip on their own again.
void DeleteExclusionGroup(int group) {
    std::lock_guard<std::recursive_mutex> guard(GuiLock());
    if (group < 0 || group >= EXCLUSION_GROUPS || !groups.inUse(group)) return;
    for (int entry = groups.entries[group].first; entry >= 0;) {
        int next = members.entries[entry].next;
        int member = members.entries[entry].slot;
        if (validSlot(member)) slots.entries[member].group = -1;
        members.entries[entry] = MemberEntry{};
        members.free(entry);
        entry = next;
    }
    groups.entries[group] = GroupEntry{};
    groups.free(group);
}

// Out-of-range ids are fatal; a free slot, or one whose window was never created, gives 0.
plat::Hwnd GetOwnerDrawHwnd(int slot) {
    if (slot < 0 || slot >= OWNERDRAW_SLOTS) FatalError("GetOwnerDrawHwnd() : Invalid id %d", slot);
    std::lock_guard<std::recursive_mutex> guard(GuiLock());
    return slots.inUse(slot) ? slots.entries[slot].hwnd : 0;
}

// Linear search over the used slots; owner may be null and is set to null when nothing matches.
int FindOwnerDrawByHwnd(plat::Hwnd handle, GuiWindow** owner) {
    std::lock_guard<std::recursive_mutex> guard(GuiLock());
    if (owner) *owner = nullptr;
    if (!handle) return -1;
    for (int slot : slots.used())
        if (slots.entries[slot].hwnd == handle) {
            if (owner) *owner = slots.entries[slot].window;
            return slot;
        }
    return -1;
}

// Points into the table, so it stays meaningful only while the slot is held.
const OwnerDrawSlot* OwnerDrawSlotAt(int slot) { return validSlot(slot) ? &slots.entries[slot] : nullptr; }
int OwnerDrawHighlight() { return highlight; }

// Takes no lock itself; paintNow runs under its callers' lock and DrawOwnerDrawItem locks. A
// missing or freed bitmap leaves the button unpainted beneath the rectangle and caption.
void PaintOwnerDrawButton(int slot, plat::Hdc hdc) {
    const OwnerDrawSlot& entry = slots.entries[slot];
    OwnerDrawRecord* record = entry.record;
    if (!record) return;
    plat::Hdc memoryDc = plat::CreateCompatibleDC(hdc);
    if (!memoryDc) FatalError("Failed to create compatible DC for tile bitmap.");
    bool on = record->state == 1;
    int dibSlot = on ? record->onBitmap : record->offBitmap;
    const std::uint8_t* colour = on ? record->onColour : record->offColour;
    if (dibSlot >= 0 && dibSlot < DIB_SLOTS && Gui.dibs.inUse(dibSlot)) {
        plat::Hgdiobj previous = plat::SelectObject(memoryDc, static_cast<plat::Hgdiobj>(Gui.dibs.entries[dibSlot].dib));
        plat::BitBlt(hdc, 0, 0, record->width, record->height, memoryDc, 0, 0);
        plat::SelectObject(memoryDc, previous);
    }
    plat::DeleteDC(memoryDc);
    // Rectangle inset by a sixth on each side, always in the on colour; a 60 by 30 button gets
    // corners (10,5) to (50,25), the fifth point closing the outline.
    if (highlight == slot && DialogKeysFlag) {
        int w = record->width, h = record->height;
        plat::Point points[5] = {{w / 6, h / 6}, {w - w / 6, h / 6}, {w - w / 6, h - h / 6}, {w / 6, h - h / 6}, {w / 6, h / 6}};
        plat::Hpen pen = plat::CreatePen(colourOf(record->onColour));
        plat::Hgdiobj previous = plat::SelectObject(hdc, static_cast<plat::Hgdiobj>(pen));
        plat::Polyline(hdc, points, 5);
        plat::SelectObject(hdc, previous);
        plat::DeleteObject(static_cast<plat::Hgdiobj>(pen));
    }
    // With no text no caption is drawn, even when onText is set.
    if (!record->text[0]) return;
    const char* caption = on && record->onText[0] ? record->onText : record->text;
    plat::SetBkMode(hdc, plat::TRANSPARENT);
    plat::SetTextColor(hdc, colourOf(colour));
    plat::Hfont font = record->font ? WinFontHandle(record->font) : 0;
    plat::Hgdiobj previous = font ? plat::SelectObject(hdc, static_cast<plat::Hgdiobj>(font)) : 0;
    // Centred on one line: across by DrawText, down by the text's measured height.
    plat::Size size = plat::GetTextExtent(hdc, caption, static_cast<int>(std::strlen(caption)));
    // Example: height 30 and text 14 high give a top of 8; DT_SINGLELINE without DT_VCENTER draws
    // from that top.
    plat::Rect rect{0, (record->height - size.cy) / 2, record->width, record->height};
    plat::DrawText(hdc, caption, -1, &rect, plat::DT_CENTER | plat::DT_SINGLELINE);
    if (previous) plat::SelectObject(hdc, previous);
}

// The id's low 16 bits carry a type in the low six bits; types 1 to 9 are resolved by window
// search, others as id / 64, so 3200 (type 0) names slot 50. Push buttons show on while pressed; a
// pressed toggle is not repainted, its state being left to the click handler; other kinds draw
// nothing.
void DrawOwnerDrawItem(plat::LPARAM item, plat::WPARAM control) {
    auto* draw = reinterpret_cast<plat::DrawItem*>(item);
    if (!draw) return;
    std::lock_guard<std::recursive_mutex> guard(GuiLock());
    unsigned id = static_cast<unsigned>(control) & 0xFFFFu;
    unsigned type = id & 0x3Fu;
    int slot = (type >= 1 && type <= 9) ? FindOwnerDrawByHwnd(draw->hwnd, nullptr) : static_cast<int>(id / 64);
    if (!validSlot(slot) || !slots.entries[slot].record) return;
    bool selected = (draw->state & plat::ODS_SELECTED) != 0;
    switch (slots.entries[slot].kind) {
    case OWNERDRAW_PUSH:
        slots.entries[slot].record->state = selected ? 1 : 0;
        PaintOwnerDrawButton(slot, draw->hdc);
        break;
    case OWNERDRAW_TOGGLE:
        if (!selected) PaintOwnerDrawButton(slot, draw->hdc);
        break;
    default: break;
    }
}

// Owner-drawn buttons have a fixed size: nothing to measure.
void MeasureOwnerDrawItem(plat::LPARAM, plat::WPARAM) {}

// A slot and handle that do not match are fatal. Clicking an ungrouped toggle flips it; clicking a
// grouped one always leaves it on and the rest off, even when it was on already.
void DispatchOwnerDrawMessage(plat::Hwnd handle, int slot, int notification) {
    std::lock_guard<std::recursive_mutex> guard(GuiLock());
    if (slot < 0 || slot >= OWNERDRAW_SLOTS || !slots.inUse(slot) || slots.entries[slot].hwnd != handle)
        FatalError("DispatchOwnerDrawMessage() - id %d and hwnd don't match", slot);
    OwnerDrawSlot& entry = slots.entries[slot];
    switch (static_cast<unsigned>(notification)) {
    case plat::BN_CLICKED:
    case plat::BN_DOUBLECLICKED: {
        GuiTrace("Owner Draw button clicked");
        if (entry.kind == OWNERDRAW_TOGGLE && entry.record) {
            if (entry.group < 0) {
                entry.record->state ^= 1;
                paintNow(slot);
            } else {
                lightOnly(entry.group, slot);
            }
        }
        if (entry.kind == OWNERDRAW_PUSH || entry.kind == OWNERDRAW_TOGGLE) {
            GuiEvent event;
            event.kind = DM_BUTTONPRESSED;
            event.a = slot;
            event.b = entry.record ? entry.record->gadgetId : 0;
            event.window = entry.window;
            PushGuiEvent(&event);
        }
        if (focusReturn) {
            ResetFocusWindow();
            focusReturn = false;
        }
        break;
    }
    case plat::BN_SETFOCUS:
        // The rectangle shows only in keyboard dialog mode and when IsNotFocusWindow is false; the
        // invalidation repaints the button with it.
        focusReturn = IsNotFocusWindow(handle);
        if (!focusReturn && DialogKeysFlag) {
            highlight = slot;
            plat::InvalidateRect(handle, nullptr, true);
        } else {
            highlight = -1;
        }
        break;
    case plat::BN_KILLFOCUS:
        if (highlight >= 0) {
            plat::InvalidateRect(handle, nullptr, true);
            highlight = -1;
        }
        break;
    default: break;
    }
}

// Records are detached (slot -1), so a later DeleteOwnerDrawButton finds nothing; windows are
// destroyed here under the lock, not through requests.
void DeleteWindowOwnerDraws(GuiWindow* window) {
    std::lock_guard<std::recursive_mutex> guard(GuiLock());
    for (int slot : slots.used())
        if (slots.entries[slot].window == window) {
            if (slots.entries[slot].record) slots.entries[slot].record->slot = -1;
            destroySlot(slot);
        }
}

// Needed before any Add, Delete or Set call runs its request.
void InstallOwnerDrawRequests() {
    SetWindowRequestHandler(WindowRequestKind(KBT_ADDOWNERDRAWBUTTON), serveAdd);
    SetWindowRequestHandler(WindowRequestKind(KBT_DELETEOWNERDRAWBUTTON), serveDelete);
    SetWindowRequestHandler(WindowRequestKind(KBT_SETOWNERDRAWSTATE), serveSetState);
    SetWindowRequestHandler(WindowRequestKind(KBT_SETDLGOWNERDRAWBUTT), serveSetDialogId);
}

// Forgets every slot, group and member without destroying windows or touching records' slot
// fields.
void ResetOwnerDraws() {
    std::lock_guard<std::recursive_mutex> guard(GuiLock());
    slots.reset();
    groups.reset();
    members.reset();
    highlight = -1;
    focusReturn = false;
}
