// Records of the standard controls the interface creates (push buttons,
// bitmap buttons, trackbars, scroll bars, edit boxes, combo boxes). The
// game thread owns them; the creation writes the slot back into the record.
// The control ids the window procedure decodes from WM_COMMAND are here too.
#pragma once

#include <cstdint>

#include "gui/ownerdraw.h"
#include "gui/tooltip.h"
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

// ---- creation (game thread; each a window request that waits) ----------------------------

// Button kind 10 is the plain push button the screens use.
constexpr int BUTTON_KIND_PUSH = 10;
// The style and extended style a button kind gives (without WS_CHILD, WS_VISIBLE
// and the one-shot styles, which the creation adds).
struct ControlStyle {
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    bool takesOneShot = true;  // group boxes ignore the one-shot style (but clear it)
};
ControlStyle ButtonKindStyle(int kind);
// 12 icon, 20 push-like check box, others a plain bitmap button.
ControlStyle BitmapButtonKindStyle(int kind);

void AddButton(ButtonRecord* record, GuiWindow* window, int kind);
void AddBitmapButton(BitmapButtonRecord* record, GuiWindow* window, int kind);
// orientation 0 horizontal, 2 vertical; fatal "Trackbar creation failed.".
void AddTrackbar(TrackbarRecord* record, GuiWindow* window, int orientation);
// orientation 0 horizontal, 1 vertical: a grey frame at the record's rectangle
// and the bar 2 pixels inside it; page and line step below 1 are raised to 1
// in the record. Fatal "Scrollbar creation failed.".
void AddScrollBar(ScrollbarRecord* record, GuiWindow* window, int orientation);
void UpdateScrollBar(ScrollbarRecord* record);
void AddEditBox(EditBoxRecord* record, GuiWindow* window, std::uint32_t editStyle);
void AddComboBox(ComboBoxRecord* record, GuiWindow* window, std::uint32_t comboStyle);

// ---- direct operations (game thread; the control's own message) -----------------------------

int SetEditBoxText(const char* text, EditBoxRecord* record);
int GetEditBoxText(char* buffer, EditBoxRecord* record);
int SetComboBoxText(const char* text, ComboBoxRecord* record);
void ResetComboBox(ComboBoxRecord* record);
int SetComboBoxSelection(int index, ComboBoxRecord* record);
int GetComboBoxSelection(ComboBoxRecord* record);
int GetComboBoxText(char* buffer, ComboBoxRecord* record, int index);

// ---- file dialogs --------------------------------------------------------------------------

// The filter strings come in (description, pattern) pairs; joined with their
// zero bytes and one more they must fit 256 bytes (fatal "File dialog filter
// too long."). Returns the chosen path (a shared buffer of 256 bytes) or null
// when cancelled. Without an initial name the name chosen last is offered again.
const char* OpenFileDialog(int filterCount, GuiWindow* window, const char* title, const char* extension,
                           const char* initialName, ...);
const char* SaveFileDialog(int filterCount, GuiWindow* window, const char* title, const char* extension,
                           const char* initialName, ...);

// ---- window-thread creation ------------------------------------------------------------------

// The request handlers' bodies, also used directly on the window thread: each
// enters the control in its slot table and returns its handle.
plat::Hwnd RegisterButtonControl(ButtonRecord* record, GuiWindow* owner, int kind = BUTTON_KIND_PUSH);
plat::Hwnd RegisterBitmapButtonControl(BitmapButtonRecord* record, GuiWindow* owner, int kind = 0);
plat::Hwnd RegisterTrackbarControl(TrackbarRecord* record, GuiWindow* owner, int orientation = 0);
// A scroll bar and its frame (the second handle); orientation -1 follows the
// rectangle's longer side.
plat::Hwnd RegisterScrollbarControl(ScrollbarRecord* record, GuiWindow* owner, int orientation = -1);
plat::Hwnd RegisterEditBoxControl(EditBoxRecord* record, GuiWindow* owner, std::uint32_t editStyle = 0);
plat::Hwnd RegisterComboBoxControl(ComboBoxRecord* record, GuiWindow* owner,
                                   std::uint32_t comboStyle = plat::WS_VSCROLL | plat::CBS_DROPDOWNLIST);
void InstallControlRequests();

// Tooltips are initialised (RegisterToolTipClass); the child window the
// window procedure last found under the cursor.
extern std::uint8_t ToolTipsActive;
extern plat::Hwnd LastToolTipChild;
