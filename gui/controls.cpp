#include "gui/controls.h"

#include "core/fatal.h"
#include "gui/gadgets.h"
#include "gui/guiwin.h"

std::uint8_t ToolTipsActive = 0;
plat::Hwnd LastToolTipChild = 0;

namespace {

plat::Hwnd ownerHandle(GuiWindow* owner) {
    int slot = WindowSlotOf(owner);
    return slot < 0 ? 0 : Gui.windows.entries[slot].hwnd;
}

plat::Hwnd makeChild(const char* className, std::uint32_t style, GuiWindow* owner, int x, int y, int width, int height,
                     int id, const char* text = "") {
    return plat::CreateWindowEx(OneShotExStyle, className, text ? text : "",
                                plat::WS_CHILD | plat::WS_VISIBLE | OneShotStyle | style, x, y, width, height,
                                ownerHandle(owner), static_cast<plat::Hmenu>(id));
}

}  // namespace

plat::Hwnd RegisterButtonControl(ButtonRecord* record, GuiWindow* owner) {
    std::lock_guard<std::recursive_mutex> guard(GuiLock());
    int slot = Gui.buttons.take();
    plat::Hwnd handle = makeChild("BUTTON", plat::BS_PUSHBUTTON, owner, record->x, record->y, record->width,
                                  record->height, controlIdFor(CONTROL_ID_BUTTON, slot), record->text);
    Gui.buttons.entries[slot] = ButtonSlot{record, handle, owner};
    record->slot = slot;
    return handle;
}

plat::Hwnd RegisterBitmapButtonControl(BitmapButtonRecord* record, GuiWindow* owner) {
    std::lock_guard<std::recursive_mutex> guard(GuiLock());
    int slot = Gui.bitmapButtons.take();
    plat::Hwnd handle = makeChild("BUTTON", plat::BS_BITMAP, owner, record->x, record->y, record->width, record->height,
                                  controlIdFor(CONTROL_ID_BITMAP_BUTTON, slot));
    plat::Hbitmap bitmap = plat::CreateDIBSection8(record->bitmapWidth, record->bitmapHeight, nullptr, &record->pixels);
    plat::SendMessage(handle, plat::BM_SETIMAGE, 0, static_cast<plat::LPARAM>(bitmap));
    Gui.bitmapButtons.entries[slot] = BitmapButtonSlot{record, handle, owner, bitmap};
    record->slot = slot;
    return handle;
}

plat::Hwnd RegisterTrackbarControl(TrackbarRecord* record, GuiWindow* owner) {
    std::lock_guard<std::recursive_mutex> guard(GuiLock());
    int slot = Gui.trackbars.take();
    plat::Hwnd handle = makeChild("msctls_trackbar32", 0, owner, record->x, record->y, record->width, record->height,
                                  CONTROL_ID_TRACKBAR);
    plat::SendMessage(handle, plat::TBM_SETRANGE, 1,
                      static_cast<plat::LPARAM>(plat::makeLong(static_cast<unsigned>(record->minimum),
                                                               static_cast<unsigned>(record->maximum))));
    plat::SendMessage(handle, plat::TBM_SETPOS, 1, record->position);
    Gui.trackbars.entries[slot] = TrackbarSlot{record, handle, owner};
    record->slot = slot;
    return handle;
}

plat::Hwnd RegisterScrollbarControl(ScrollbarRecord* record, GuiWindow* owner) {
    std::lock_guard<std::recursive_mutex> guard(GuiLock());
    int slot = Gui.scrollbars.take();
    if (record->page < 1) record->page = 1;
    if (record->line < 1) record->line = 1;
    plat::Hwnd frame = makeChild("STATIC", 0, owner, record->x, record->y, record->width, record->height,
                                 CONTROL_ID_SCROLLBAR);
    bool vertical = record->height > record->width;
    plat::Hwnd handle = makeChild("SCROLLBAR", vertical ? plat::SBS_VERT : plat::SBS_HORZ, owner, record->x, record->y,
                                  record->width, record->height, CONTROL_ID_SCROLLBAR);
    plat::ScrollInfo info;
    info.minimum = record->minimum;
    info.maximum = record->maximum;
    info.page = static_cast<unsigned>(record->page);
    info.position = record->position;
    plat::SetScrollInfo(handle, plat::SB_CTL, info, true);
    ScrollbarSlot& entry = Gui.scrollbars.entries[slot];
    entry = ScrollbarSlot{record, record->minimum, record->maximum, record->page, record->line, record->position,
                          handle, owner, frame};
    record->slot = slot;
    return handle;
}

plat::Hwnd RegisterEditBoxControl(EditBoxRecord* record, GuiWindow* owner) {
    std::lock_guard<std::recursive_mutex> guard(GuiLock());
    int slot = Gui.editBoxes.take();
    plat::Hwnd handle = plat::CreateWindowEx(OneShotExStyle, GUI_EDIT_CLASS, "", plat::WS_CHILD | plat::WS_VISIBLE | OneShotStyle,
                                             record->x, record->y, record->width, record->height, ownerHandle(owner),
                                             CONTROL_ID_EDITBOX);
    Gui.editBoxes.entries[slot] = EditBoxSlot{record, handle, owner};
    record->slot = slot;
    return handle;
}

plat::Hwnd RegisterComboBoxControl(ComboBoxRecord* record, GuiWindow* owner) {
    std::lock_guard<std::recursive_mutex> guard(GuiLock());
    int slot = Gui.comboBoxes.take();
    plat::Hwnd handle = makeChild("COMBOBOX", plat::CBS_DROPDOWNLIST, owner, record->x, record->y, record->width,
                                  record->height, CONTROL_ID_COMBOBOX);
    Gui.comboBoxes.entries[slot] = ComboBoxSlot{record, handle, owner};
    record->slot = slot;
    return handle;
}

plat::Hwnd GetOwnerDrawHwnd(int slot) {
    if (slot < 0 || slot >= OWNERDRAW_SLOTS) FatalError("GetOwnerDrawHwnd() : Invalid id %d", slot);
    return 0;
}

int FindOwnerDrawByHwnd(plat::Hwnd, GuiWindow** owner) {
    if (owner) *owner = nullptr;
    return -1;
}

void DispatchOwnerDrawMessage(plat::Hwnd, int, int) {}
void DeleteWindowOwnerDraws(GuiWindow*) {}
void DrawOwnerDrawItem(plat::LPARAM, plat::WPARAM) {}
void MeasureOwnerDrawItem(plat::LPARAM, plat::WPARAM) {}

void RegisterToolTipClass() {}
void HideToolTip() {}
