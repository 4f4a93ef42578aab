/*
 * Builds the window's child controls and file dialogs on the window thread, with game-thread calls
 * that hand the work over. A game-thread Add call fills a block on its own stack and passes it
 * through RunWindowRequestAnyThread. The handler that InstallControlRequests set for that request
 * kind casts the block back and calls a Register function. Each Register function takes a slot in
 * the Gui table under GuiLock, creates the child through makeChild, stores its handle in the slot
 * and writes the slot number into the record. Later calls find their control through that slot
 * number. The edit and combo box calls send messages straight to the handle found there.
 */
#include "gui/controls.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/fatal.h"
#include "gui/bitmaps.h"
#include "gui/gadgets.h"
#include "gui/guiwin.h"
#include "gui/winface.h"
#include "platform/filedialog.h"

std::uint8_t ToolTipsActive = 0;
plat::Hwnd LastToolTipChild = 0;

namespace {

plat::Hwnd ownerHandle(GuiWindow* owner) {
    int slot = WindowSlotOf(owner);
    // Returns 0 when WindowSlotOf gives a negative slot.
    return slot < 0 ? 0 : Gui.windows.entries[slot].hwnd;
}

// Creates a child with the one-shot extended style and, when asked, the one-shot style.
plat::Hwnd makeChild(const char* className, const ControlStyle& kind, GuiWindow* owner, int x, int y, int width,
                     int height, int id, const char* text = "") {
    // OneShotStyle is added only for kinds that take it; OneShotExStyle is always added.
    std::uint32_t style = plat::WS_CHILD | plat::WS_VISIBLE | kind.style | (kind.takesOneShot ? OneShotStyle : 0u);
    // The control id travels in the menu parameter, as it does for a child window.
    return plat::CreateWindowEx(OneShotExStyle | kind.exStyle, className, text ? text : "", style, x, y, width, height,
                                ownerHandle(owner), static_cast<plat::Hmenu>(id));
}

// After a creation: the font of the current GUI font, the one-shot style cleared
// (the extended one stays), the default font current again.
void finishControl(plat::Hwnd handle) {
    // The font must be sent before SetCurrentFont makes the default current again.
    if (handle) plat::SendMessage(handle, plat::WM_SETFONT, WinFontHandle(CurrentWinFont), 0);
    OneShotStyle = 0;
    SetCurrentFont(&DefaultWinFont);
}

void raiseSteps(ScrollbarRecord* record) {
    // Writes into the record itself, so a page or line below 1 becomes 1 there as well as in the
    // control.
    if (record->page < 1) record->page = 1;
    if (record->line < 1) record->line = 1;
}

void setScrollInfo(plat::Hwnd bar, const ScrollbarRecord* record) {
    plat::ScrollInfo info;
    info.minimum = record->minimum;
    info.maximum = record->maximum;
    info.page = static_cast<unsigned>(record->page);
    info.position = record->position;
    plat::SetScrollInfo(bar, plat::SB_CTL, info, true);
}

// request must stay the first member: handlers receive a WindowRequest pointer and cast it back to
// the whole block. kind carries a button kind or an orientation; style carries an edit or combo
// style.
struct ControlBlock {
    WindowRequest request;
    void* record = nullptr;
    GuiWindow* window = nullptr;
    int kind = 0;
    std::uint32_t style = 0;
};

void serveAddButton(WindowRequest* block, std::uint32_t) {
    auto* b = reinterpret_cast<ControlBlock*>(block);
    RegisterButtonControl(static_cast<ButtonRecord*>(b->record), b->window, b->kind);
    CompleteWindowRequest(block);
}
void serveAddBitmapButton(WindowRequest* block, std::uint32_t) {
    auto* b = reinterpret_cast<ControlBlock*>(block);
    RegisterBitmapButtonControl(static_cast<BitmapButtonRecord*>(b->record), b->window, b->kind);
    CompleteWindowRequest(block);
}
void serveAddTrackbar(WindowRequest* block, std::uint32_t) {
    auto* b = reinterpret_cast<ControlBlock*>(block);
    RegisterTrackbarControl(static_cast<TrackbarRecord*>(b->record), b->window, b->kind);
    CompleteWindowRequest(block);
}
void serveAddScrollBar(WindowRequest* block, std::uint32_t) {
    auto* b = reinterpret_cast<ControlBlock*>(block);
    RegisterScrollbarControl(static_cast<ScrollbarRecord*>(b->record), b->window, b->kind);
    CompleteWindowRequest(block);
}
void serveUpdateScrollBar(WindowRequest* block, std::uint32_t) {
    // Only the record travels with this request; no window is needed.
    auto* record = static_cast<ScrollbarRecord*>(reinterpret_cast<ControlBlock*>(block)->record);
    std::lock_guard<std::recursive_mutex> guard(GuiLock());
    raiseSteps(record);
    // Checks that the slot is in use and still belongs to this record. A record whose slot was
    // never made or was given to another bar changes nothing, but the request is still completed.
    if (Gui.scrollbars.inUse(record->slot) && Gui.scrollbars.entries[record->slot].record == record) {
        ScrollbarSlot& entry = Gui.scrollbars.entries[record->slot];
        entry.minimum = record->minimum;
        entry.maximum = record->maximum;
        entry.page = record->page;
        entry.line = record->line;
        entry.position = record->position;
        setScrollInfo(entry.hwnd, record);
        // A visible bar is shown again after its values change.
        if (plat::IsWindowVisible(entry.hwnd)) plat::ShowWindow(entry.hwnd, plat::SW_SHOW);
    }
    CompleteWindowRequest(block);
}
void serveAddEditBox(WindowRequest* block, std::uint32_t) {
    auto* b = reinterpret_cast<ControlBlock*>(block);
    RegisterEditBoxControl(static_cast<EditBoxRecord*>(b->record), b->window, b->style);
    CompleteWindowRequest(block);
}
void serveAddComboBox(WindowRequest* block, std::uint32_t) {
    auto* b = reinterpret_cast<ControlBlock*>(block);
    RegisterComboBoxControl(static_cast<ComboBoxRecord*>(b->record), b->window, b->style);
    CompleteWindowRequest(block);
}

void post(std::uint16_t message, void* record, GuiWindow* window, int kind, std::uint32_t style = 0) {
    // The block lives on the caller's stack for the length of the request.
    ControlBlock block{};
    block.record = record;
    block.window = window;
    block.kind = kind;
    block.style = style;
    RunWindowRequestAnyThread(WindowRequestKind(message), 0, &block.request);
}

plat::Hwnd editHandle(const EditBoxRecord* record) {
    std::lock_guard<std::recursive_mutex> guard(GuiLock());
    // Returns 0 when the record's slot is not in use.
    return Gui.editBoxes.inUse(record->slot) ? Gui.editBoxes.entries[record->slot].hwnd : 0;
}
plat::Hwnd comboHandle(const ComboBoxRecord* record) {
    std::lock_guard<std::recursive_mutex> guard(GuiLock());
    return Gui.comboBoxes.inUse(record->slot) ? Gui.comboBoxes.entries[record->slot].hwnd : 0;
}

// ---- file dialogs ----

char dialogFileName[256] = {};
// What the dialog functions return. It is cleared at each call and overwritten by the next one.
char dialogResult[256] = {};

struct DialogBlock {
    WindowRequest request;
    plat::FileDialogRequest dialog;
    bool save = false;
    // Written by the handler and read by fileDialog after the request returns.
    bool chosen = false;
};

void serveFileDialog(WindowRequest* block, std::uint32_t) {
    auto* b = reinterpret_cast<DialogBlock*>(block);
    // Both dialog request kinds come here; save chooses which dialog opens.
    b->chosen = b->save ? plat::GetSaveFileName(b->dialog) : plat::GetOpenFileName(b->dialog);
    CompleteWindowRequest(block);
}

const char* fileDialog(bool save, int filterCount, GuiWindow* window, const char* title, const char* extension,
                       const char* initialName, va_list args) {
    DialogBlock block{};
    std::size_t used = 0;
    // Joins the filter strings, each with its terminator, then adds one more terminator. "Text"
    // and "*.txt" become "Text\0*.txt\0\0", with used = 11 before the last one.
    for (int i = 0; i < filterCount; ++i) {
        const char* text = va_arg(args, const char*);
        std::size_t length = std::strlen(text ? text : "") + 1;
        // The extra 1 keeps room for that final terminator.
        if (used + length + 1 > sizeof block.dialog.filter) FatalError("File dialog filter too long.");
        // A null filter string counts as an empty one.
        std::memcpy(block.dialog.filter + used, text ? text : "", length);
        used += length;
    }
    block.dialog.filter[used] = '\0';
    dialogResult[0] = '\0';
    // With no initial name, the name left by the last dialog is offered again.
    if (initialName) std::snprintf(dialogFileName, sizeof dialogFileName, "%s", initialName);
    block.dialog.owner = ownerHandle(window);
    block.dialog.fileName = dialogFileName;
    // One byte less than the 256-byte buffer.
    block.dialog.fileNameSize = 255;
    block.dialog.title = title;
    block.dialog.defaultExtension = extension;
    block.dialog.filterIndex = 1;
    // The same flags are used for open and save.
    block.dialog.flags = plat::OFN_FILEMUSTEXIST | plat::OFN_PATHMUSTEXIST | plat::OFN_SHOWHELP | plat::OFN_HIDEREADONLY;
    block.save = save;
    RunWindowRequestAnyThread(WindowRequestKind(save ? KBT_GETSAVEFILENAME : KBT_GETOPENFILENAME), 0, &block.request);
    // Returns null when no file was chosen.
    if (!block.chosen) return nullptr;
    std::snprintf(dialogResult, sizeof dialogResult, "%s", dialogFileName);
    return dialogResult;
}

}  // namespace

// ---- styles -----------------------------------------------------------------------------------

ControlStyle ButtonKindStyle(int kind) {
    // Maps a button kind to its style, extended style and whether it takes the one-shot style.
    // Kinds 21 and 22 are group boxes, which do not take it. Any kind not listed is a plain push
    // button.
    switch (kind) {
    case 12: return {plat::BS_PUSHBUTTON, plat::WS_EX_CLIENTEDGE, true};
    case 14: return {plat::BS_AUTORADIOBUTTON, 0, true};
    case 15: return {plat::BS_PUSHLIKE | plat::BS_AUTORADIOBUTTON, 0, true};
    case 16: return {plat::BS_PUSHLIKE | plat::BS_AUTORADIOBUTTON, plat::WS_EX_CLIENTEDGE, true};
    case 17: return {plat::BS_AUTOCHECKBOX, 0, true};
    case 18: return {plat::BS_PUSHLIKE | plat::BS_AUTOCHECKBOX, 0, true};
    case 19: return {plat::BS_PUSHLIKE | plat::BS_AUTOCHECKBOX, plat::WS_EX_CLIENTEDGE, true};
    case 21: return {plat::BS_GROUPBOX, 0, false};
    case 22: return {plat::BS_GROUPBOX, plat::WS_EX_CLIENTEDGE, false};
    default: return {plat::BS_PUSHBUTTON, 0, true};
    }
}

ControlStyle BitmapButtonKindStyle(int kind) {
    // Every bitmap button kind gets BS_BITMAP; kind 20 also behaves as a push-like check box.
    switch (kind) {
    case 12: return {plat::BS_BITMAP, plat::WS_EX_CLIENTEDGE, true};
    case 20: return {plat::BS_PUSHLIKE | plat::BS_BITMAP | plat::BS_AUTOCHECKBOX, plat::WS_EX_CLIENTEDGE, true};
    default: return {plat::BS_BITMAP, 0, true};
    }
}

// ---- window thread ---------------------------------------------------------------------------

plat::Hwnd RegisterButtonControl(ButtonRecord* record, GuiWindow* owner, int kind) {
    std::lock_guard<std::recursive_mutex> guard(GuiLock());
    // The slot is taken and filled before creation, and the handle is stored once creation
    // succeeds; a failed creation is fatal.
    int slot = Gui.buttons.take();
    Gui.buttons.entries[slot] = ButtonSlot{record, 0, owner};
    plat::Hwnd handle = makeChild("BUTTON", ButtonKindStyle(kind), owner, record->x, record->y, record->width,
                                  record->height, controlIdFor(CONTROL_ID_BUTTON, slot), record->text);
    if (!handle) FatalError("Button creation failed.");
    Gui.buttons.entries[slot].hwnd = handle;
    finishControl(handle);
    record->slot = slot;
    return handle;
}

plat::Hwnd RegisterBitmapButtonControl(BitmapButtonRecord* record, GuiWindow* owner, int kind) {
    std::lock_guard<std::recursive_mutex> guard(GuiLock());
    int slot = Gui.bitmapButtons.take();
    Gui.bitmapButtons.entries[slot] = BitmapButtonSlot{record, 0, owner, 0};
    plat::Hwnd handle = makeChild("BUTTON", BitmapButtonKindStyle(kind), owner, record->x, record->y, record->width,
                                  record->height, controlIdFor(CONTROL_ID_BITMAP_BUTTON, slot), "A BITMAP BUTTON!");
    if (!handle) FatalError("Button creation failed.");
    plat::Hdc buttonDc = plat::GetDC(handle);
    if (!buttonDc) FatalError("Unable to get window DC for button bitmap.");
    plat::Hdc memoryDc = plat::CreateCompatibleDC(buttonDc);
    if (!memoryDc) FatalError("Failed to create compatible DC for button bitmap.");
    // The DIB is made through a memory DC compatible with the button's DC; record->pixels receives
    // its bits, and both DCs are let go before the image is handed over.
    plat::Hbitmap bitmap =
        MakeDibSection(memoryDc, record->palette, nullptr, record->bitmapWidth, record->bitmapHeight, &record->pixels);
    plat::DeleteDC(memoryDc);
    plat::ReleaseDC(handle, buttonDc);
    // The button is given the DIB section as its image.
    plat::SendMessage(handle, plat::BM_SETIMAGE, 0, static_cast<plat::LPARAM>(bitmap));
    Gui.bitmapButtons.entries[slot] = BitmapButtonSlot{record, handle, owner, bitmap};
    finishControl(handle);
    record->slot = slot;
    return handle;
}

plat::Hwnd RegisterTrackbarControl(TrackbarRecord* record, GuiWindow* owner, int orientation) {
    std::lock_guard<std::recursive_mutex> guard(GuiLock());
    int slot = Gui.trackbars.take();
    // The orientation's bits are ORed into the style together with automatic ticks.
    ControlStyle kind{static_cast<std::uint32_t>(orientation) | plat::TBS_AUTOTICKS, plat::WS_EX_CLIENTEDGE, true};
    plat::Hwnd handle = makeChild("msctls_trackbar32", kind, owner, record->x, record->y, record->width, record->height,
                                  CONTROL_ID_TRACKBAR);
    if (!handle) FatalError("Trackbar creation failed.");
    // The minimum and maximum are packed into one value with makeLong; wParam 1 asks for a redraw.
    plat::SendMessage(handle, plat::TBM_SETRANGE, 1,
                      static_cast<plat::LPARAM>(plat::makeLong(static_cast<unsigned>(record->minimum),
                                                               static_cast<unsigned>(record->maximum))));
    plat::SendMessage(handle, plat::TBM_SETPOS, 1, record->position);
    Gui.trackbars.entries[slot] = TrackbarSlot{record, handle, owner};
    finishControl(handle);
    record->slot = slot;
    return handle;
}

plat::Hwnd RegisterScrollbarControl(ScrollbarRecord* record, GuiWindow* owner, int orientation) {
    std::lock_guard<std::recursive_mutex> guard(GuiLock());
    int slot = Gui.scrollbars.take();
    raiseSteps(record);
    // A negative orientation picks one from the shape: 16 wide by 200 high gives 1, vertical.
    if (orientation < 0) orientation = record->height > record->width ? 1 : 0;
    // The frame is a grey static that never takes the one-shot style.
    ControlStyle frameStyle{plat::SS_GRAYFRAME, plat::WS_EX_CLIENTEDGE, false};
    plat::Hwnd frame = makeChild("STATIC", frameStyle, owner, record->x, record->y, record->width, record->height,
                                 CONTROL_ID_SCROLLBAR);
    // The bar is a sibling of its frame, 2 pixels inside it on every side.
    ControlStyle barStyle{orientation == 1 ? plat::SBS_VERT : plat::SBS_HORZ, 0, true};
    // A frame 100 by 20 at (10, 10) gets a bar 96 by 16 at (12, 12).
    plat::Hwnd handle = makeChild("SCROLLBAR", barStyle, owner, record->x + 2, record->y + 2, record->width - 4,
                                  record->height - 4, CONTROL_ID_SCROLLBAR, "VerticalScrollBar");
    // Cleared here instead of by finishControl, so the scroll bar is not sent a font.
    OneShotStyle = 0;
    if (!handle) FatalError("Scrollbar creation failed.");
    // The slot keeps its own copy of the values and the frame's handle next to the bar's.
    Gui.scrollbars.entries[slot] = ScrollbarSlot{record, record->minimum, record->maximum, record->page, record->line,
                                                 record->position, handle, owner, frame};
    setScrollInfo(handle, record);
    record->slot = slot;
    return handle;
}

plat::Hwnd RegisterEditBoxControl(EditBoxRecord* record, GuiWindow* owner, std::uint32_t editStyle) {
    std::lock_guard<std::recursive_mutex> guard(GuiLock());
    int slot = Gui.editBoxes.take();
    ControlStyle kind{editStyle, plat::WS_EX_CLIENTEDGE, true};
    plat::Hwnd handle = makeChild(GUI_EDIT_CLASS, kind, owner, record->x, record->y, record->width, record->height,
                                  CONTROL_ID_EDITBOX);
    if (!handle) FatalError("Edit box creation failed.");
    Gui.editBoxes.entries[slot] = EditBoxSlot{record, handle, owner};
    finishControl(handle);
    record->slot = slot;
    return handle;
}

plat::Hwnd RegisterComboBoxControl(ComboBoxRecord* record, GuiWindow* owner, std::uint32_t comboStyle) {
    std::lock_guard<std::recursive_mutex> guard(GuiLock());
    int slot = Gui.comboBoxes.take();
    // Combo boxes do not take the one-shot style, unlike edit boxes.
    ControlStyle kind{comboStyle, plat::WS_EX_CLIENTEDGE, false};
    plat::Hwnd handle = makeChild("COMBOBOX", kind, owner, record->x, record->y, record->width, record->height,
                                  CONTROL_ID_COMBOBOX);
    if (!handle) FatalError("Combo box creation failed.");
    Gui.comboBoxes.entries[slot] = ComboBoxSlot{record, handle, owner};
    finishControl(handle);
    record->slot = slot;
    return handle;
}

// ---- game thread ------------------------------------------------------------------------------

void AddButton(ButtonRecord* record, GuiWindow* window, int kind) { post(KBT_ADDBUTTON, record, window, kind); }
void AddBitmapButton(BitmapButtonRecord* record, GuiWindow* window, int kind) {
    post(KBT_ADDBITMAPBUTTON, record, window, kind);
}
void AddTrackbar(TrackbarRecord* record, GuiWindow* window, int orientation) {
    post(KBT_ADDTRACKBAR, record, window, orientation);
}
void AddScrollBar(ScrollbarRecord* record, GuiWindow* window, int orientation) {
    post(KBT_ADDSCROLLBAR, record, window, orientation);
}
// No window is passed; the handler finds the bar through the record's slot.
void UpdateScrollBar(ScrollbarRecord* record) { post(KBT_UPDATESCROLLBAR, record, nullptr, 0); }
void AddEditBox(EditBoxRecord* record, GuiWindow* window, std::uint32_t editStyle) {
    post(KBT_ADDEDITBOX, record, window, 0, editStyle);
}
void AddComboBox(ComboBoxRecord* record, GuiWindow* window, std::uint32_t comboStyle) {
    post(KBT_ADDCOMBOBOX, record, window, 0, comboStyle);
}

int SetEditBoxText(const char* text, EditBoxRecord* record) {
    plat::LRESULT result = plat::SendMessage(editHandle(record), plat::WM_SETTEXT, 0, reinterpret_cast<plat::LPARAM>(text));
    // A zero answer from WM_SETTEXT is fatal.
    if (result == 0) FatalError("SetEditBoxText() - Unable to set the text.");
    return static_cast<int>(result);
}

int GetEditBoxText(char* buffer, EditBoxRecord* record) {
    // A capacity of 0 or less returns 0 and leaves the buffer untouched.
    if (record->capacity <= 0) return 0;
    std::string text = plat::GetWindowText(editHandle(record));
    // Copies at most capacity - 1 characters: with capacity 8, a 9-character text gives 7
    // characters and a terminator.
    std::size_t copied = std::min(text.size(), static_cast<std::size_t>(record->capacity - 1));
    std::memcpy(buffer, text.data(), copied);
    buffer[copied] = '\0';
    return static_cast<int>(copied);
}

int SetComboBoxText(const char* text, ComboBoxRecord* record) {
    // Adds the text as a new item rather than replacing one, and returns the control's answer;
    // either error answer is fatal.
    plat::LRESULT result = plat::SendMessage(comboHandle(record), plat::CB_ADDSTRING, 0, reinterpret_cast<plat::LPARAM>(text));
    if (result == plat::CB_ERRSPACE) FatalError("SetComboBoxText() - Insufficient space to add string.");
    if (result == plat::CB_ERR) FatalError("SetComboBoxText() - Error adding string to combobox.");
    return static_cast<int>(result);
}

void ResetComboBox(ComboBoxRecord* record) { plat::SendMessage(comboHandle(record), plat::CB_RESETCONTENT, 0, 0); }

int SetComboBoxSelection(int index, ComboBoxRecord* record) {
    GuiTrace("Setting combo box selection to %d", index);
    // The index passes through a 16-bit signed value before it is sent; a CB_ERR answer is fatal.
    plat::LRESULT result = plat::SendMessage(comboHandle(record), plat::CB_SETCURSEL,
                                             static_cast<plat::WPARAM>(static_cast<std::int16_t>(index)), 0);
    if (result == plat::CB_ERR) FatalError("SetComboBoxSelection() - Index is invalid.");
    return static_cast<int>(result);
}

int GetComboBoxSelection(ComboBoxRecord* record) {
    // Returns the control's raw answer with no error check, unlike the setters.
    return static_cast<int>(plat::SendMessage(comboHandle(record), plat::CB_GETCURSEL, 0, 0));
}

int GetComboBoxText(char* buffer, ComboBoxRecord* record, int index) {
    // The buffer must hold the whole item text; an invalid index is fatal.
    plat::LRESULT result = plat::SendMessage(comboHandle(record), plat::CB_GETLBTEXT,
                                             static_cast<plat::WPARAM>(static_cast<std::int16_t>(index)),
                                             reinterpret_cast<plat::LPARAM>(buffer));
    if (result == plat::CB_ERR) FatalError("GetComboBoxText() - Invalid index for retrieving string.");
    return static_cast<int>(result);
}

// The variadic arguments are filterCount C strings that become the dialog's filter; the result
// points into dialogResult, or is null when nothing was chosen.
const char* OpenFileDialog(int filterCount, GuiWindow* window, const char* title, const char* extension,
                           const char* initialName, ...) {
    va_list args;
    va_start(args, initialName);
    const char* result = fileDialog(false, filterCount, window, title, extension, initialName, args);
    va_end(args);
    return result;
}

const char* SaveFileDialog(int filterCount, GuiWindow* window, const char* title, const char* extension,
                           const char* initialName, ...) {
    va_list args;
    va_start(args, initialName);
    const char* result = fileDialog(true, filterCount, window, title, extension, initialName, args);
    va_end(args);
    return result;
}

void InstallControlRequests() {
    // Must run before any of the game-thread calls above post a request of these kinds.
    SetWindowRequestHandler(WindowRequestKind(KBT_ADDBUTTON), serveAddButton);
    SetWindowRequestHandler(WindowRequestKind(KBT_ADDBITMAPBUTTON), serveAddBitmapButton);
    SetWindowRequestHandler(WindowRequestKind(KBT_ADDTRACKBAR), serveAddTrackbar);
    SetWindowRequestHandler(WindowRequestKind(KBT_ADDSCROLLBAR), serveAddScrollBar);
    SetWindowRequestHandler(WindowRequestKind(KBT_UPDATESCROLLBAR), serveUpdateScrollBar);
    SetWindowRequestHandler(WindowRequestKind(KBT_ADDEDITBOX), serveAddEditBox);
    SetWindowRequestHandler(WindowRequestKind(KBT_ADDCOMBOBOX), serveAddComboBox);
    // Both dialog kinds share one handler, which reads the block's save flag.
    SetWindowRequestHandler(WindowRequestKind(KBT_GETOPENFILENAME), serveFileDialog);
    SetWindowRequestHandler(WindowRequestKind(KBT_GETSAVEFILENAME), serveFileDialog);
}
