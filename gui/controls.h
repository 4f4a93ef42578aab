// Records of the standard controls the interface creates (push buttons,
// bitmap buttons, trackbars, scroll bars, edit boxes, combo boxes). The
// game thread owns them; the creation writes the slot back into the record.
// The control ids the window procedure decodes from WM_COMMAND are here too.
#pragma once

#include <cstdint>

#include "platform/window.h"

struct GuiWindow;

struct ButtonRecord {
    const char* text = nullptr;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t slot = -1;
    std::int32_t gadgetId = 0;
};
struct BitmapButtonRecord {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bitmapWidth = 0;
    std::int32_t bitmapHeight = 0;
    std::int32_t slot = -1;
    std::int32_t gadgetId = 0;
    std::int32_t value = 0;  // reported as DM_BUTTONPRESSED's c
    const std::uint8_t* palette = nullptr;
    std::uint8_t* pixels = nullptr;
};
struct TrackbarRecord {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    std::int32_t position = 0;
    std::int32_t slot = -1;
    std::int32_t gadgetId = 0;
};
struct ScrollbarRecord {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    std::int32_t position = 0;
    std::int32_t page = 1;
    std::int32_t line = 1;
    std::int32_t slot = -1;
    std::int32_t gadgetId = 0;
};
struct EditBoxRecord {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t capacity = 0;
    std::int32_t slot = -1;
    std::int32_t gadgetId = 0;
};
struct ComboBoxRecord {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t slot = -1;
    std::int32_t gadgetId = 0;
};

// Control ids: the low 6 bits a type code, bits 6-15 the slot for buttons.
constexpr int CONTROL_ID_COMBOBOX = 10;
constexpr int CONTROL_ID_LISTBOX = 11;
constexpr int CONTROL_ID_STATIC = 12;
constexpr int CONTROL_ID_EDITBOX = 14;
constexpr int CONTROL_ID_TRACKBAR = 15;
constexpr int CONTROL_ID_SCROLLBAR = 16;
constexpr int CONTROL_ID_BUTTON = 20;
constexpr int CONTROL_ID_BITMAP_BUTTON = 21;
constexpr int CONTROL_ID_OWNERDRAW = 22;
constexpr int controlIdFor(int type, int slot) { return ((slot * 64) + type) & 0xFFFF; }

// PENDING: the control layer (creation of push buttons, bitmap buttons,
// trackbars, scroll bars, edit boxes and combo boxes with their classes and
// styles, their deletion requests, texts and selections, the file dialogs) is
// not built. These register a control of the standard class with the least
// style, the control's id and the record's rectangle (a scroll bar's frame is
// a plain static window), so the registry, the events and the deletion
// cascade have something to work on. Window thread.
plat::Hwnd RegisterButtonControl(ButtonRecord* record, GuiWindow* owner);
plat::Hwnd RegisterBitmapButtonControl(BitmapButtonRecord* record, GuiWindow* owner);
plat::Hwnd RegisterTrackbarControl(TrackbarRecord* record, GuiWindow* owner);
// A scroll bar and its frame (the second handle).
plat::Hwnd RegisterScrollbarControl(ScrollbarRecord* record, GuiWindow* owner);
plat::Hwnd RegisterEditBoxControl(EditBoxRecord* record, GuiWindow* owner);
plat::Hwnd RegisterComboBoxControl(ComboBoxRecord* record, GuiWindow* owner);

// PENDING: owner-drawn buttons and exclusion groups are not built: no
// owner-drawn control exists, so lookups find none and dispatch does nothing.
constexpr int OWNERDRAW_SLOTS = 500;
// Fatal "GetOwnerDrawHwnd() : Invalid id %d" outside 0..499; 0 otherwise.
plat::Hwnd GetOwnerDrawHwnd(int slot);
// The owner-draw slot of a registered button's handle (-1 none), its GUI window.
int FindOwnerDrawByHwnd(plat::Hwnd handle, GuiWindow** owner);
void DispatchOwnerDrawMessage(plat::Hwnd handle, int slot, int notification);
void DeleteWindowOwnerDraws(GuiWindow* window);
void DrawOwnerDrawItem(plat::LPARAM item, plat::WPARAM control);
void MeasureOwnerDrawItem(plat::LPARAM measure, plat::WPARAM control);

// PENDING: tooltips and context help are not built: tooltips never become
// active, and hiding one does nothing.
extern std::uint8_t ToolTipsActive;
extern plat::Hwnd LastToolTipChild;
void RegisterToolTipClass();
void HideToolTip();
