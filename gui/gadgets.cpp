/*
 * Keeps the registry of every window and control (the Gui tables), along with the focus and
 * capture windows, creation styles, icon and cursor names and trace recording, most of it read and
 * written under GuiLock. Each table's slots come from a fixed node array kept as two doubly linked
 * lists, one used and one free. Lookups map a slot and kind to a handle, and a handle back to a
 * gadget id and owning window. Showing, hiding, enabling and disabling gadgets, deleting windows
 * and starting the interface all go through window requests, whose handlers InstallGadgetRequests
 * puts in the request table. Deleting a window removes its child windows first, then frees every
 * slot the window owns.
 */
#include "gui/gadgets.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/fatal.h"
#include "core/windebug.h"
#include "gui/bitmaps.h"
#include "gui/controls.h"
#include "gui/guievent.h"
#include "gui/guiproc.h"
#include "gui/guiwin.h"
#include "gui/ownerdraw.h"
#include "gui/winface.h"
#include "hwacl/display.h"

// Every gadget table lives in this one registry; BeginGui and ResetGuiRegistry empty it.
GuiTables Gui;
// Cleared when its window is deleted by DeleteWindowCascade or when ResetGuiRegistry runs.
GuiWindow* FocusWindow = nullptr;
GuiWindow* MouseCaptureWindow = nullptr;
std::uint8_t DialogKeysFlag = 0;
// Style bits are only ORed in by the Add functions below; they go back to zero only through
// ClearCreationStyles or ResetGuiRegistry.
std::uint32_t OneShotStyle = 0;
std::uint32_t OneShotExStyle = 0;
// Filled with snprintf, so a name is cut to 255 characters and a null name is stored as empty.
char IconFileName[256] = {};
char CursorFileName[256] = {};
// Set by RegisterEditSuperclass; editSuperclassProc forwards every message to it first.
plat::WndProc StandardEditProc = nullptr;
GuiCloseHook CloseHook = nullptr;
OwnerDrawCallback DrawItemCallback = nullptr;
OwnerDrawCallback MeasureItemCallback = nullptr;

namespace {

// While on, GuiTrace also keeps each formatted text in recordedTraces until TakeGuiTraces hands
// them over.
bool recordTraces = false;
std::vector<std::string> recordedTraces;

// The kinds' names in GetGadgethwnd's messages.
const char* gadgetKindName(int kind) {
    switch (kind) {
    case GADGET_WINDOW: return "window";
    case GADGET_BUTTON: return "button";
    case GADGET_BITMAP_REGION: return "bitmap region";
    case GADGET_TRACKBAR: return "trackbar";
    case GADGET_SCROLLBAR: return "scrollbar";
    case GADGET_TREE: return "tree";
    case GADGET_EDITBOX: return "editbox";
    case GADGET_LISTBOX: return "listbox";
    case GADGET_COMBOBOX: return "combobox";
    case GADGET_TABCONTROL: return "tab control";
    case GADGET_SPIN: return "spin control";
    case GADGET_BITMAP: return "bitmap";
    case GADGET_AVI: return "avi";
    default: return nullptr;
    }
}

// The upper bound on slot numbers per kind, which GetGadgethwnd checks against; 0 for a kind not
// listed.
int gadgetCapacity(int kind) {
    switch (kind) {
    case GADGET_WINDOW: return WINDOW_SLOTS;
    case GADGET_BUTTON: return BUTTON_SLOTS;
    case GADGET_BITMAP_REGION: return REGION_SLOTS;
    case GADGET_TRACKBAR: return TRACKBAR_SLOTS;
    case GADGET_SCROLLBAR: return SCROLLBAR_SLOTS;
    case GADGET_TREE: return TREE_SLOTS;
    case GADGET_EDITBOX: return EDITBOX_SLOTS;
    case GADGET_LISTBOX: return LISTBOX_SLOTS;
    case GADGET_COMBOBOX: return COMBOBOX_SLOTS;
    case GADGET_TABCONTROL: return TABCONTROL_SLOTS;
    case GADGET_SPIN: return SPIN_SLOTS;
    case GADGET_BITMAP: return BITMAP_BUTTON_SLOTS;
    case GADGET_AVI: return AVI_SLOTS;
    default: return 0;
    }
}

// Carries no payload: the gadget's handle travels as the request's direct argument.
struct GadgetRequest {
    WindowRequest request;
};

// The direct argument is the gadget's handle; the block is completed after ShowWindow whatever
// ShowWindow reports.
void serveShowGadget(WindowRequest* block, std::uint32_t direct, int command) {
    plat::ShowWindow(static_cast<plat::Hwnd>(direct), command);
    CompleteWindowRequest(block);
}
void serveConcealGadget(WindowRequest* block, std::uint32_t direct) { serveShowGadget(block, direct, plat::SW_HIDE); }
void serveRevealGadget(WindowRequest* block, std::uint32_t direct) { serveShowGadget(block, direct, plat::SW_SHOW); }

// A style of 0 counts as a failed read and is fatal; WS_DISABLED is cleared only when it is set,
// so an enabled gadget is left as it is.
void serveEnableGadget(WindowRequest* block, std::uint32_t direct) {
    plat::Hwnd handle = static_cast<plat::Hwnd>(direct);
    std::uint32_t style = plat::GetWindowStyle(handle);
    if (style == 0) FatalError("Unable to retrieve gadget style when enabling gadget");
    if (style & plat::WS_DISABLED) plat::SetWindowStyle(handle, style & ~plat::WS_DISABLED);
    CompleteWindowRequest(block);
}

// Sets WS_DISABLED unconditionally, even when it is already set.
void serveDisableGadget(WindowRequest* block, std::uint32_t direct) {
    plat::Hwnd handle = static_cast<plat::Hwnd>(direct);
    std::uint32_t style = plat::GetWindowStyle(handle);
    if (style == 0) FatalError("Unable to retrieve gadget style when disabling gadget:");
    plat::SetWindowStyle(handle, style | plat::WS_DISABLED);
    CompleteWindowRequest(block);
}

// The request is the first member, so the WindowRequest* that serveDeleteWindow receives can be
// cast back to the whole block to reach the window.
struct DeleteWindowBlock {
    WindowRequest request;
    GuiWindow* window;
};

void serveDeleteWindow(WindowRequest* block, std::uint32_t) {
    DeleteWindowCascade(reinterpret_cast<DeleteWindowBlock*>(block)->window);
    CompleteWindowRequest(block);
}

// Only these two kinds have a second handle: a scrollbar's frame and a spin control's second
// window.
bool hasSecondHandle(int kind) { return kind == GADGET_SCROLLBAR || kind == GADGET_SPIN; }

// The edit superclass's procedure: the standard one first, then Return in a
// registered edit box becomes DM_CARRIAGE_RETURN.
plat::LRESULT editSuperclassProc(plat::Hwnd window, unsigned message, plat::WPARAM wParam, plat::LPARAM lParam) {
    // The standard procedure runs first and its result is returned unchanged, so Return is still
    // processed by the edit control before the event is queued.
    plat::LRESULT result = plat::CallWindowProc(StandardEditProc, window, message, wParam, lParam);
    if (message == plat::WM_CHAR && wParam == 13) {
        std::lock_guard<std::recursive_mutex> guard(GuiLock());
        // Searches linearly; the first edit box with this handle pushes one event (a = slot, b =
        // its record's gadget id or 0 without a record, window = owner), and then the loop stops.
        for (int slot : Gui.editBoxes.used()) {
            const EditBoxSlot& entry = Gui.editBoxes.entries[slot];
            if (entry.hwnd != window) continue;
            GuiEvent event;
            event.kind = DM_CARRIAGE_RETURN;
            event.a = slot;
            event.b = entry.record ? entry.record->gadgetId : 0;
            event.window = entry.owner;
            PushGuiEvent(&event);
            break;
        }
    }
    return result;
}

// For each used slot owned by the window: optional trace, the caller's release of extra resources,
// then the slot goes back to the free list; inUse is checked again before each slot is touched.
template <typename Table, typename Free>
void unregisterOwned(Table& table, GuiWindow* window, const char* trace, Free free) {
    for (int slot : table.used()) {
        if (!table.inUse(slot) || table.entries[slot].owner != window) continue;
        if (trace) GuiTrace("%s", trace);
        free(slot);
        table.free(slot);
    }
}

}  // namespace

// Created with new and never deleted, so it stays valid during static destruction at exit; it is
// recursive because locked functions here call others that lock it too, such as GuiWindowOfHandle
// calling WindowSlotOfHandle.
std::recursive_mutex& GuiLock() {
    static std::recursive_mutex* lock = new std::recursive_mutex;
    return *lock;
}

// ---- slot allocator -------------------------------------------------------------------

void ResetSlotList(SlotList& list, SlotNode* nodes, int capacity) {
    if (capacity < 0) capacity = 0;  // a negative capacity is an empty list
    list.nodes = nodes;
    list.capacity = capacity;
    list.usedHead = -1;
    // A nonempty list starts with every node free, in order. For capacity 3 the nodes are
    // {-1,1,0}, {0,2,1}, {1,-1,2}, with freeHead 0 and usedHead -1; node i always holds slot i,
    // and DeleteFromList relies on that.
    list.freeHead = capacity > 0 ? 0 : -1;
    list.used.assign(static_cast<std::size_t>(capacity), 0);
    for (int i = 0; i < capacity; ++i) nodes[i] = SlotNode{i - 1, i + 1 < capacity ? i + 1 : -1, i};
}

// Takes the head of the free list and pushes it onto the front of the used list. From a fresh
// capacity-3 list the first call returns 0 and the second returns 1, leaving the used order 1 then
// 0. An exhausted list is fatal; -1 is returned only if FatalError comes back.
int AppendToList(SlotList& list) {
    if (list.freeHead < 0) {
        FatalError("AppendToList() - No free list space.");
        return -1;
    }
    int node = list.freeHead;
    list.freeHead = list.nodes[node].next;
    if (list.freeHead >= 0) list.nodes[list.freeHead].previous = -1;
    list.nodes[node].previous = -1;
    list.nodes[node].next = list.usedHead;
    if (list.usedHead >= 0) list.nodes[list.usedHead].previous = node;
    list.usedHead = node;
    list.used[static_cast<std::size_t>(node)] = 1;
    return list.nodes[node].slot;
}

// An empty used list is fatal even for a slot that is not in use. Otherwise a slot that is out of
// range or not in use is ignored. A freed slot goes onto the head of the free list, so the next
// AppendToList hands it out again.
void DeleteFromList(SlotList& list, int slot) {
    if (list.usedHead < 0) {
        FatalError("DeleteFromList() - There are no entries to delete.");
        return;
    }
    if (!SlotInUse(list, slot)) return;
    SlotNode& node = list.nodes[slot];
    if (node.previous >= 0)
        list.nodes[node.previous].next = node.next;
    else
        list.usedHead = node.next;
    if (node.next >= 0) list.nodes[node.next].previous = node.previous;
    node.previous = -1;
    node.next = list.freeHead;
    if (list.freeHead >= 0) list.nodes[list.freeHead].previous = slot;
    list.freeHead = slot;
    list.used[static_cast<std::size_t>(slot)] = 0;
}

// The range test lets negative or too-large slots read as unused instead of indexing past the
// vector.
bool SlotInUse(const SlotList& list, int slot) {
    return slot >= 0 && slot < list.capacity && list.used[static_cast<std::size_t>(slot)] != 0;
}

// Slots come out most recent first; the walk stops after capacity nodes even if the links were to
// form a cycle.
std::vector<int> UsedSlots(const SlotList& list) {
    std::vector<int> slots;
    for (int node = list.usedHead; node >= 0 && static_cast<int>(slots.size()) < list.capacity; node = list.nodes[node].next)
        slots.push_back(list.nodes[node].slot);
    return slots;
}

// ---- traces ------------------------------------------------------------------------------

void GuiTrace(const char* format, ...) {
    // Text is cut to 511 characters. The debug print happens outside the lock, and only the
    // recording step takes it.
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    WinDebugPrintf(0, "%s", text);
    std::lock_guard<std::recursive_mutex> guard(GuiLock());
    if (recordTraces) recordedTraces.emplace_back(text);
}

void RecordGuiTraces(bool on) {
    std::lock_guard<std::recursive_mutex> guard(GuiLock());
    // Switching recording on or off also drops every trace already recorded.
    recordTraces = on;
    recordedTraces.clear();
}

std::vector<std::string> TakeGuiTraces() {
    std::lock_guard<std::recursive_mutex> guard(GuiLock());
    std::vector<std::string> taken;
    // The swap hands over the stored traces and leaves the store empty for the next ones.
    taken.swap(recordedTraces);
    return taken;
}

// ---- lookups -------------------------------------------------------------------------------

void GetGadgethwnd(int slot, int kind, plat::Hwnd* handle, plat::Hwnd* second) {
    // Owner-draw gadgets are looked up separately, and their second output is never written.
    // Without a lock here, the caller's initial values stay when the kind is unknown, and a slot
    // outside the kind's capacity is fatal.
    if (kind == GADGET_OWNERDRAW) {
        if (handle) *handle = GetOwnerDrawHwnd(slot);
        return;
    }
    const char* name = gadgetKindName(kind);
    if (!name) return;
    if (slot < 0 || slot >= gadgetCapacity(kind)) {
        FatalError("GetGadgethwnd() : Invalid %s id", name);
        return;
    }
    plat::Hwnd found = 0;
    switch (kind) {
    case GADGET_WINDOW: found = Gui.windows.entries[slot].hwnd; break;
    case GADGET_BUTTON: found = Gui.buttons.entries[slot].hwnd; break;
    case GADGET_BITMAP_REGION: found = Gui.regions.entries[slot].hwnd; break;
    case GADGET_TRACKBAR: found = Gui.trackbars.entries[slot].hwnd; break;
    case GADGET_SCROLLBAR:
        found = Gui.scrollbars.entries[slot].hwnd;
        if (second) *second = Gui.scrollbars.entries[slot].frame;
        break;
    case GADGET_TREE: found = Gui.trees.entries[slot].hwnd; break;
    case GADGET_EDITBOX: found = Gui.editBoxes.entries[slot].hwnd; break;
    case GADGET_LISTBOX: found = Gui.listBoxes.entries[slot].hwnd; break;
    case GADGET_COMBOBOX: found = Gui.comboBoxes.entries[slot].hwnd; break;
    case GADGET_TABCONTROL: found = Gui.tabControls.entries[slot].hwnd; break;
    case GADGET_SPIN:
        found = Gui.spins.entries[slot].hwnd;
        if (second) *second = Gui.spins.entries[slot].second;
        break;
    case GADGET_BITMAP: found = Gui.bitmapButtons.entries[slot].hwnd; break;
    case GADGET_AVI: found = Gui.animations.entries[slot].hwnd; break;
    default: return;
    }
    if (handle) *handle = found;
}

bool IsGadgetVisible(int slot, int kind) {
    plat::Hwnd handle = 0;
    GetGadgethwnd(slot, kind, &handle, nullptr);
    // False for an unknown kind or an empty slot, since the handle then stays 0.
    return handle != 0 && plat::IsWindowVisible(handle);
}

// Searches owner-draws first, then six control lists in a fixed order, then windows. The text
// buffer must hold 128 bytes, and a control found in the lists leaves it untouched. A zero or
// unknown handle gives -1, a null owner, "Unknown HWND" and false.
bool FindGadgetByHandle(plat::Hwnd handle, std::int32_t* gadgetId, GuiWindow** owner, char* text) {
    std::lock_guard<std::recursive_mutex> guard(GuiLock());
    auto found = [&](std::int32_t id, GuiWindow* window) {
        if (gadgetId) *gadgetId = id;
        if (owner) *owner = window;
        return true;
    };
    if (handle != 0) {
        GuiWindow* drawOwner = nullptr;
        int drawSlot = FindOwnerDrawByHwnd(handle, &drawOwner);
        if (drawSlot >= 0) {
            if (text) std::snprintf(text, 128, "ODRAW : %d", drawSlot);
            return found(drawSlot, drawOwner);
        }
        // A control list's entry with the handle: its record's gadget id (-1
        // without a record) and its owner. The lists are searched in this order.
        auto inList = [&](auto& list) {
            for (int slot : list.used()) {
                const auto& entry = list.entries[slot];
                if (entry.hwnd == handle) return found(entry.record ? entry.record->gadgetId : -1, entry.owner);
            }
            return false;
        };
        if (inList(Gui.buttons) || inList(Gui.bitmapButtons) || inList(Gui.scrollbars) || inList(Gui.comboBoxes) ||
            inList(Gui.editBoxes) || inList(Gui.trackbars))
            return true;
        for (int slot : Gui.windows.used()) {
            GuiWindow* window = Gui.windows.entries[slot].window;
            if (Gui.windows.entries[slot].hwnd != handle || !window) continue;
            if (text) std::snprintf(text, 128, "WIN : %s id %d", window->title ? window->title : "", slot);
            return found(window->windowId, window);
        }
    }
    if (text) std::snprintf(text, 128, "Unknown HWND");
    if (gadgetId) *gadgetId = -1;
    if (owner) *owner = nullptr;
    return false;
}

int WindowSlotOfHandle(plat::Hwnd handle) {
    // A zero handle never matches, so the lock is not taken for it.
    if (handle == 0) return -1;
    std::lock_guard<std::recursive_mutex> guard(GuiLock());
    for (int slot : Gui.windows.used())
        if (Gui.windows.entries[slot].hwnd == handle) return slot;
    return -1;
}

int WindowIdOfHandle(plat::Hwnd handle) {
    // -1 when the handle belongs to no registered window.
    GuiWindow* window = GuiWindowOfHandle(handle);
    return window ? window->windowId : -1;
}

GuiWindow* GuiWindowOfHandle(plat::Hwnd handle) {
    // The lock is held across both the slot search and the entry read, so the slot cannot be freed
    // in between.
    std::lock_guard<std::recursive_mutex> guard(GuiLock());
    int slot = WindowSlotOfHandle(handle);
    return slot < 0 ? nullptr : Gui.windows.entries[slot].window;
}

int WindowSlotOf(const GuiWindow* window) {
    if (!window) return -1;
    std::lock_guard<std::recursive_mutex> guard(GuiLock());
    // The window's own slot is trusted only while that slot is in use and points back at this
    // window; a deleted or stale window gives -1.
    int slot = window->slot;
    if (Gui.windows.inUse(slot) && Gui.windows.entries[slot].window == window) return slot;
    return -1;
}

// ---- generic gadget operations ----------------------------------------------------------

void RevealGadget(int slot, int kind, int flag) {
    plat::Hwnd handle = 0;
    plat::Hwnd second = 0;
    // A failed lookup leaves handle 0, and the request is still sent with it.
    GetGadgethwnd(slot, kind, &handle, hasSecondHandle(kind) ? &second : nullptr);
    GadgetRequest block{};
    std::uint16_t message = flag ? KBT_REVEALGADGET : KBT_CONCEALGADGET;
    RunWindowRequestAnyThread(WindowRequestKind(message), handle, &block.request);
    // The same empty block is reused to show or hide the second handle after the first.
    if (hasSecondHandle(kind)) RunWindowRequestAnyThread(WindowRequestKind(message), second, &block.request);
}

void EnableGadget(int slot, int kind) {
    plat::Hwnd handle = 0;
    GetGadgethwnd(slot, kind, &handle, nullptr);
    GadgetRequest block{};
    RunWindowRequestAnyThread(WindowRequestKind(KBT_ENABLEGADGET), handle, &block.request);
}

void DisableGadget(int slot, int kind) {
    plat::Hwnd handle = 0;
    GetGadgethwnd(slot, kind, &handle, nullptr);
    GadgetRequest block{};
    RunWindowRequestAnyThread(WindowRequestKind(KBT_DISABLEGADGET), handle, &block.request);
}

// ---- focus, capture, dialog keys, one-shot styles -----------------------------------------

void SetFocusWindow(GuiWindow* window) {
    // ChangeCurrentFocus runs before the pointer changes; ClearFocusWindow below drops the pointer
    // without calling it.
    ChangeCurrentFocus(window);
    FocusWindow = window;
}

void ClearFocusWindow() { FocusWindow = nullptr; }

// Only queues DM_KEYFOCUSLOST (a = slot, b = window id); FocusWindow keeps pointing at the window.
void ResetFocusWindow() {
    GuiWindow* window = FocusWindow;
    if (!window) return;
    GuiTrace("Focus reset to window %s", window->title ? window->title : "");
    GuiEvent event;
    event.kind = DM_KEYFOCUSLOST;
    event.a = window->slot;
    event.b = window->windowId;
    event.window = window;
    PushGuiEvent(&event);
}

// False with no focus window; true when the handle is not the focus window's, and also when the
// focus window is no longer registered.
bool IsNotFocusWindow(plat::Hwnd handle) {
    GuiWindow* window = FocusWindow;
    if (!window) return false;
    int slot = WindowSlotOf(window);
    return slot < 0 || Gui.windows.entries[slot].hwnd != handle;
}

void CaptureMouseToWindow(GuiWindow* window) { MouseCaptureWindow = window; }

std::uint8_t EnableDialogKeys(std::uint8_t flag) {
    // Returns the old flag so a caller can put it back afterwards.
    std::uint8_t previous = DialogKeysFlag;
    DialogKeysFlag = flag;
    return previous;
}

void AddCreationStyles(std::uint32_t style, std::uint32_t exStyle) {
    OneShotStyle |= style;
    OneShotExStyle |= exStyle;
}

void AddTransparentStyle(int type) {
    // Every type but 29 gets WS_EX_TRANSPARENT added.
    if (type != 29) OneShotExStyle |= plat::WS_EX_TRANSPARENT;
}

// These add 0x20000 and 0x10000 to the accumulated style.
void AddStyleBit17() { OneShotStyle |= 0x20000u; }
void AddStyleBit16() { OneShotStyle |= 0x10000u; }

void ClearCreationStyles() {
    OneShotStyle = 0;
    OneShotExStyle = 0;
}

// ---- start and end ----------------------------------------------------------------------------

void SetIconFile(const char* name) {
    std::snprintf(IconFileName, sizeof IconFileName, "%s", name ? name : "");
    // The name is stored first so that SetWindowIconFile sees the new name.
    SetWindowIconFile();
}

void SetCursorFile(const char* name) { std::snprintf(CursorFileName, sizeof CursorFileName, "%s", name ? name : ""); }

const char* GetIconFile() { return IconFileName; }
const char* GetCursorFile() { return CursorFileName; }

void CreateGuiFont() {
    WindowRequest block{};
    // Runs the BeginGui request with a direct argument of 0, then adds and selects the default
    // font and registers EndGui as an exit function.
    RunWindowRequestAnyThread(WindowRequestKind(KBT_BEGINGUI), 0, &block);
    AddWinFontRequest(&DefaultWinFont);
    SetCurrentFont(&DefaultWinFont);
    AddExitFunction(EndGui);
}

void BeginGui(WindowRequest* block, std::uint32_t) {
    // The icon and cursor files are recorded; ".ico" and ".cur" pictures are not
    // read, so the display keeps its own arrow and icon.
    plat::WindowClass guiClass;
    guiClass.name = GUI_WINDOW_CLASS;
    guiClass.proc = GuiWindowProc;
    guiClass.style = plat::CS_VREDRAW | plat::CS_HREDRAW | plat::CS_DBLCLKS | plat::CS_OWNDC | plat::CS_SAVEBITS |
                     plat::CS_BYTEALIGNCLIENT;
    guiClass.background = plat::systemColourBackground(plat::COLOR_MENU);
    // When the class fails to register, none of the tables, brushes or state below are reset, but
    // the block is still completed.
    if (plat::RegisterClass(guiClass)) {
        DrawItemCallback = DrawOwnerDrawItem;
        MeasureItemCallback = MeasureOwnerDrawItem;
        {
            std::lock_guard<std::recursive_mutex> guard(GuiLock());
            Gui.menuItems.reset();
            ResetOwnerDraws();
            Gui.windows.reset();
            Gui.buttons.reset();
            Gui.regions.reset();
            Gui.trackbars.reset();
            Gui.scrollbars.reset();
            Gui.trees.reset();
            Gui.treeItems.reset();
            Gui.treeBitmaps.reset();
            Gui.editBoxes.reset();
            Gui.listBoxes.reset();
            Gui.comboBoxes.reset();
            Gui.tabControls.reset();
            Gui.texts.reset();
            Gui.spins.reset();
            Gui.winFonts.reset();
            // The tables the registry keeps beside them start empty as well.
            Gui.bitmapButtons.reset();
            Gui.animations.reset();
            Gui.statics.reset();
            Gui.colourRects.reset();
            Gui.definedFonts.reset();
            Gui.dibs.reset();
            Gui.menus.reset();
        }
        // -1 marks every control colour brush as unset.
        for (std::int32_t& brush : ControlColourBrush) brush = -1;
        ResetGuiEventRing();
        ResetGuiWindowState();
    }
    CompleteWindowRequest(block);
}

void RegisterEditSuperclass() {
    plat::WindowClass standard;
    // The standard EDIT class is copied as is, and only its name and procedure are replaced; its
    // procedure is saved before registering so editSuperclassProc can forward to it.
    if (!plat::GetClassInfo("EDIT", &standard)) {
        FatalError("Failed to register edit control superclass!");
        return;
    }
    StandardEditProc = standard.proc;
    plat::WindowClass superclass = standard;
    superclass.name = GUI_EDIT_CLASS;
    superclass.proc = editSuperclassProc;
    if (!plat::RegisterClass(superclass)) FatalError("Failed to register edit control superclass!");
}

void EndGui() {
    GuiTrace("In 'EndGui'\n");
    // Wraps ReallyEndGui in entry and exit traces.
    ReallyEndGui();
    GuiTrace("finished 'EndGui'\n");
}

void ReallyEndGui() {
    GuiTrace("In 'ReallyEndGui'\n");
    Leave3DView(0);
    {
        std::lock_guard<std::recursive_mutex> guard(GuiLock());
        for (int slot : Gui.windows.used()) {
            const WindowSlot& entry = Gui.windows.entries[slot];
            // Only top-level windows (no parent) that have a handle are destroyed or hidden here.
            if (entry.parent != nullptr || entry.hwnd == 0) continue;
            // A window can be destroyed only by its own thread; from another
            // thread at exit it is hidden, without waiting for the window thread.
            if (plat::GetWindowThreadId(entry.hwnd) == plat::currentThreadId())
                plat::DestroyWindow(entry.hwnd);
            else
                plat::ShowWindowAsync(entry.hwnd, plat::SW_HIDE);
        }
    }
    // The desk colours and display settings are restored after the windows are gone, and the
    // window objects are freed last.
    ResetDeskColoursNow();
    DDFinaliseDisplaySettings();
    FreeGuiWindowObjects();
}

void DeleteWindowCascade(GuiWindow* window) {
    std::lock_guard<std::recursive_mutex> guard(GuiLock());
    int windowSlot = WindowSlotOf(window);
    GuiTrace("Deleting window...");
    // An unknown window returns after the trace, with nothing freed.
    if (windowSlot < 0) return;
    // Child windows are deleted first, recursively; the recursive lock allows the nested calls.
    for (int slot : Gui.windows.used())
        if (Gui.windows.inUse(slot) && Gui.windows.entries[slot].parent == window)
            DeleteWindowCascade(Gui.windows.entries[slot].window);
    auto nothing = [](int) {};
    unregisterOwned(Gui.animations, window, nullptr, nothing);
    unregisterOwned(Gui.buttons, window, "Deleting button...", nothing);
    unregisterOwned(Gui.scrollbars, window, "Deleting scrollbar...", nothing);
    unregisterOwned(Gui.listBoxes, window, "Deleting listbox...", nothing);
    unregisterOwned(Gui.comboBoxes, window, "Deleting combobox...", nothing);
    unregisterOwned(Gui.tabControls, window, nullptr, nothing);
    unregisterOwned(Gui.trees, window, nullptr, nothing);
    DeleteWindowRegions(window);
    unregisterOwned(Gui.trackbars, window, "Deleting tracbar...", nothing);
    unregisterOwned(Gui.editBoxes, window, "Deleting edit box...", nothing);
    // Texts and colour rects are matched on their window field rather than an owner field.
    for (int slot : Gui.texts.used()) {
        if (!Gui.texts.inUse(slot) || Gui.texts.entries[slot].window != window) continue;
        GuiTrace("Deleting text...");
        Gui.texts.free(slot);
    }
    unregisterOwned(Gui.menus, window, nullptr, nothing);
    unregisterOwned(Gui.bitmapButtons, window, "Deleting bitmap button...", [](int slot) {
        plat::Hbitmap bitmap = Gui.bitmapButtons.entries[slot].bitmap;
        // A bitmap button's bitmap is deleted before its slot is freed, and a failed delete is
        // fatal.
        if (bitmap != 0 && !plat::DeleteObject(bitmap)) FatalError("WFDeleteBitMapButton() - Unable to delete bitmap.");
    });
    unregisterOwned(Gui.spins, window, nullptr, nothing);
    for (int slot : Gui.colourRects.used()) {
        if (!Gui.colourRects.inUse(slot) || Gui.colourRects.entries[slot].window != window) continue;
        // The rect's slot is set to -1 so that a later DeleteColourRect on it frees nothing.
        if (Gui.colourRects.entries[slot].rect) Gui.colourRects.entries[slot].rect->slot = -1;
        Gui.colourRects.free(slot);
    }
    DeleteWindowOwnerDraws(window);
    WindowSlot& entry = Gui.windows.entries[windowSlot];
    // Static windows inside this one go with it: their slots are freed too.
    for (int slot : Gui.statics.used()) {
        plat::Hwnd handle = Gui.statics.entries[slot].hwnd;
        plat::Hwnd parent = plat::GetParent(handle);
        // Statics are matched by asking the platform for each handle's parent, so this runs before
        // the window's own handle is destroyed below.
        if (handle != 0 && parent == entry.hwnd) Gui.statics.free(slot);
    }
    if (entry.hwnd != 0) plat::DestroyWindow(entry.hwnd);
    // The tile DC and bitmap are deleted only when the window owns them.
    if (entry.tileOwned) {
        plat::DeleteDC(entry.tileDc);
        plat::DeleteObject(entry.tileBitmap);
    }
    if (FocusWindow == window) FocusWindow = nullptr;
    if (MouseCaptureWindow == window) MouseCaptureWindow = nullptr;
    // The entry is cleared before its slot is freed, so nothing left in it refers to the deleted
    // window.
    entry = WindowSlot{};
    Gui.windows.free(windowSlot);
}

void AddColourRect(ColourRect* rect, const std::uint8_t* colour, GuiWindow* window) {
    std::lock_guard<std::recursive_mutex> guard(GuiLock());
    int slot = Gui.colourRects.take();
    int windowSlot = WindowSlotOf(window);
    // A window that is not registered gets a handle of 0 in the entry; the rect keeps its slot so
    // that DeleteColourRect can find it.
    Gui.colourRects.entries[slot] = ColourRectSlot{windowSlot >= 0 ? Gui.windows.entries[windowSlot].hwnd : 0, window, rect};
    rect->colour = colour;
    rect->slot = slot;
}

void DeleteColourRect(ColourRect* rect) {
    std::lock_guard<std::recursive_mutex> guard(GuiLock());
    // The slot is freed only while it still points at this rect; the slot is then set to -1 in
    // every case, so a second call does nothing.
    if (Gui.colourRects.inUse(rect->slot) && Gui.colourRects.entries[rect->slot].rect == rect) {
        Gui.colourRects.entries[rect->slot] = ColourRectSlot{};
        Gui.colourRects.free(rect->slot);
    }
    rect->slot = -1;
}

void InstallGadgetRequests() {
    // These handlers must be installed before any of these six request kinds is run.
    SetWindowRequestHandler(WindowRequestKind(KBT_CONCEALGADGET), serveConcealGadget);
    SetWindowRequestHandler(WindowRequestKind(KBT_REVEALGADGET), serveRevealGadget);
    SetWindowRequestHandler(WindowRequestKind(KBT_DELETEWINDOW), serveDeleteWindow);
    SetWindowRequestHandler(WindowRequestKind(KBT_ENABLEGADGET), serveEnableGadget);
    SetWindowRequestHandler(WindowRequestKind(KBT_DISABLEGADGET), serveDisableGadget);
    SetWindowRequestHandler(WindowRequestKind(KBT_BEGINGUI), BeginGui);
}

void DeleteWindow(GuiWindow* window) {
    DeleteWindowBlock block{};
    block.window = window;
    // The window travels inside the block and the direct argument is 0; serveDeleteWindow casts
    // the block back to read it.
    RunWindowRequestAnyThread(WindowRequestKind(KBT_DELETEWINDOW), 0, &block.request);
}

void ResetGuiRegistry() {
    // Empties the same tables BeginGui does, without registering a class and without touching
    // ControlColourBrush, and also clears focus, capture, dialog keys, creation styles, the close
    // hook, the owner-draw callbacks and activation.
    std::lock_guard<std::recursive_mutex> guard(GuiLock());
    ResetOwnerDraws();
    Gui.windows.reset();
    Gui.buttons.reset();
    Gui.regions.reset();
    Gui.trackbars.reset();
    Gui.scrollbars.reset();
    Gui.trees.reset();
    Gui.editBoxes.reset();
    Gui.listBoxes.reset();
    Gui.comboBoxes.reset();
    Gui.tabControls.reset();
    Gui.spins.reset();
    Gui.bitmapButtons.reset();
    Gui.animations.reset();
    Gui.statics.reset();
    Gui.texts.reset();
    Gui.colourRects.reset();
    Gui.definedFonts.reset();
    Gui.winFonts.reset();
    Gui.dibs.reset();
    Gui.treeItems.reset();
    Gui.treeBitmaps.reset();
    Gui.menus.reset();
    Gui.menuItems.reset();
    FocusWindow = nullptr;
    MouseCaptureWindow = nullptr;
    DialogKeysFlag = 0;
    ClearCreationStyles();
    CloseHook = nullptr;
    DrawItemCallback = nullptr;
    MeasureItemCallback = nullptr;
    ResetGuiEventRing();
    ResetGuiWindowState();
    ResetGuiActivation();
}
