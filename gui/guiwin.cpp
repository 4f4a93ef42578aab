/*
 * Keeps the interface's windows, static windows, texts, fonts, brushes and desktop colours. Each
 * public function packs its arguments into a block whose first member is the WindowRequest header
 * and runs it through RunWindowRequestAnyThread. The matching handler, registered by
 * InstallGuiWindowRequests, casts the header back, does the platform work, updates the registry
 * under GuiLock, writes results such as slots or a brush index, and calls CompleteWindowRequest.
 * The user's system colours are saved on first change, so the user's set and the front end's set
 * can be swapped in. CurrentWinFont is the font that new windows and texts pick up.
 */
#include "gui/guiwin.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/fatal.h"
#include "core/startup.h"
#include "gui/bitmaps.h"
#include "gui/tooltip.h"
#include "gui/controls.h"
#include "gui/gadgets.h"
#include "gui/guiproc.h"
#include "gui/winface.h"

GuiWindow* DefaultParentWindow = nullptr;
// Built once with a face name only. Its slot is set to -1 by ResetGuiWindowState, so WinFontHandle
// gives 0 for it unless AddWinFont has registered it.
WinFont DefaultWinFont = [] {
    WinFont font;
    std::snprintf(font.face, sizeof font.face, "MS Sans Serif");
    return font;
}();
// Font given to windows and texts as they are created. AddWindow sets it back to the default after
// each window.
WinFont* CurrentWinFont = &DefaultWinFont;
// -1 means no brush for that control class. The index follows controlColourClass in the window
// procedure, and SetControlColour fills the entries.
std::int32_t ControlColourBrush[CONTROL_COLOUR_CLASSES] = {-1, -1, -1, -1, -1};

namespace {

// Components are stored already multiplied by 4, so a request of (63, 0, 0) is stored and compared
// as red 252.
struct BrushEntry {
    plat::Hbrush handle = 0;
    int red = 0;  // multiplied by 4
    int green = 0;
    int blue = 0;
};
// Only the first brushCount entries are used. An index stays valid until FreeGuiWindowObjects or
// ResetGuiWindowState clears the table.
BrushEntry brushes[BRUSH_COUNT];
int brushCount = 0;

// changed is set on a type's first SetDesktopColour. saved is read only at that moment, so it
// keeps the user's colour through later changes.
struct DesktopColour {
    std::uint8_t changed = 0;
    plat::ColorRef saved = 0;  // the user's
    plat::ColorRef app = 0;    // the front end's
};
DesktopColour desktopColours[DESKTOP_COLOUR_TYPES];
// Set by any SetDesktopColour call, including one with an invalid type. Until it is set,
// applyDesktopColours does nothing.
std::uint8_t anyColourChanged = 0;

// Names of files that CreateWinFont has checked, each cut to 127 characters by snprintf.
char fontFiles[MAX_FONT_FILES][128];
int fontFileCount = 0;

// ---- request blocks ---------------------------------------------------------------------

struct WindowBlock {
    // Every block starts with the WindowRequest header so its handler can cast the header pointer
    // back. The other fields carry arguments, and BrushBlock's index also carries the result back.
    WindowRequest request;
    GuiWindow* window = nullptr;
    std::uint32_t flags = 0;
};
struct StaticBlock {
    WindowRequest request;
    GuiWindow* owner = nullptr;
    StaticWindowRecord* record = nullptr;
    int type = 0;
};
struct TextBlock {
    WindowRequest request;
    GuiText* text = nullptr;
    GuiWindow* window = nullptr;
    const char* newText = nullptr;
};
struct FontBlock {
    WindowRequest request;
    WinFont* font = nullptr;
    const char* fileName = nullptr;
};
struct BrushBlock {
    WindowRequest request;
    int index = 0;
    int red = 0;
    int green = 0;
    int blue = 0;
};
struct ColourBlock {
    WindowRequest request;
    const std::uint8_t* colour = nullptr;
};
struct FocusBlock {
    WindowRequest request;
    int slot = 0;
};

// Gives 0 when WindowSlotOf finds no slot.
plat::Hwnd handleOf(const GuiWindow* window) {
    int slot = WindowSlotOf(window);
    return slot < 0 ? 0 : Gui.windows.entries[slot].hwnd;
}

// Turns the record's client rectangle into a created window and fills a fresh registry slot. The
// parent is the record's own parent or DefaultParentWindow; it becomes a child parent only when it
// isn't the record itself and already has a handle. Without a parent and without a caption, the
// window is a popup.
void AddWindow(WindowRequest* block, std::uint32_t) {
    auto* request = reinterpret_cast<WindowBlock*>(block);
    GuiWindow* record = request->window;
    std::lock_guard<std::recursive_mutex> guard(GuiLock());
    int slot = Gui.windows.take();
    GuiTrace("Append to list returned : %d", slot);
    WindowSlot& entry = Gui.windows.entries[slot];
    entry = WindowSlot{};
    entry.window = record;
    entry.brush = -1;
    GuiWindow* parent = record->parent ? record->parent : DefaultParentWindow;
    if (parent == record) parent = nullptr;
    plat::Hwnd parentHandle = handleOf(parent);
    if (parentHandle == 0) parent = nullptr;
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    if (parent) {
        entry.parent = parent;
        style = plat::WS_CHILD | plat::WS_CLIPSIBLINGS;
    }
    if (request->flags & GUI_WINDOW_CAPTION) {
        exStyle |= plat::WS_EX_CONTROLPARENT;
        style |= plat::WS_CAPTION | plat::WS_SYSMENU | plat::WS_MINIMIZEBOX;
    } else if (!parent) {
        style |= plat::WS_POPUP;
    }
    if (request->flags & GUI_WINDOW_SIZING) {
        style |= plat::WS_THICKFRAME;
        exStyle |= plat::WS_EX_CLIENTEDGE | plat::WS_EX_WINDOWEDGE;
    }
    // The one-shot styles set before the request are ORed in here. AddWindowRequest clears them
    // once the request returns.
    style |= OneShotStyle;
    exStyle |= OneShotExStyle;
    // The record gives the client area, and AdjustWindowRectEx grows it by the frame. For example,
    // {10,20,310,220} widens outward by the caption and border sizes.
    plat::Rect rect{record->x, record->y, record->x + record->width, record->y + record->height};
    plat::AdjustWindowRectEx(&rect, style, false, exStyle);
    plat::Hwnd handle = plat::CreateWindowEx(exStyle, GUI_WINDOW_CLASS, record->title ? record->title : "", style, rect.left,
                                             rect.top, rect.right - rect.left, rect.bottom - rect.top, parentHandle, 0);
    if (handle == 0) {
        FatalError("AddWindow() - Window creation failed.");
        return;
    }
    entry.hwnd = handle;
    if (request->flags & GUI_WINDOW_TOP)
        plat::SetWindowPos(handle, plat::HWND_TOP, 0, 0, 0, 0, plat::SWP_NOMOVE | plat::SWP_NOSIZE);
    // WinFontHandle gives 0 when CurrentWinFont isn't registered, and that 0 is sent as the font.
    plat::SendMessage(handle, plat::WM_SETFONT, WinFontHandle(CurrentWinFont), 0);
    // A nonzero tile width builds an owned tile: a DIB section of tileWidth by tileHeight with one
    // byte per pixel copied in. A 32x32 tile copies 1024 bytes. tileOwned lets
    // SetWindowBackgroundRegion delete the tile later.
    if (record->tileWidth != 0) {
        GuiTrace("Adding tile bitmap to window.");
        plat::Hdc windowDc = plat::GetDC(handle);
        if (!windowDc) FatalError("Unable to get window DC for window tile bitmap.");
        plat::Hdc memoryDc = plat::CreateCompatibleDC(windowDc);
        if (!memoryDc) FatalError("Failed to create compatible DC for tile bitmap.");
        // The window DC is needed only to make the compatible memory DC, so it is released right
        // away.
        plat::ReleaseDC(handle, windowDc);
        std::uint8_t* bits = nullptr;
        plat::Hbitmap bitmap = MakeDibSection(memoryDc, record->tilePalette, nullptr, record->tileWidth, record->tileHeight, &bits);
        if (bits && record->tilePixels)
            std::memcpy(bits, record->tilePixels, static_cast<std::size_t>(record->tileWidth) * static_cast<std::size_t>(record->tileHeight));
        plat::SelectObject(memoryDc, bitmap);
        entry.tileDc = memoryDc;
        entry.tileBitmap = bitmap;
        entry.tileOwned = 1;
    }
    entry.drawsBackground = 0;
    // The record's slot is written before completion, so the caller sees it once the request
    // returns.
    record->slot = slot;
    // The current font goes back to the default, so each window has to choose its font again.
    SetCurrentFont(nullptr);
    CompleteWindowRequest(block);
}

void serveRevealWindow(WindowRequest* block, std::uint32_t) {
    GuiWindow* window = reinterpret_cast<WindowBlock*>(block)->window;
    // Cleared first, so a window without a handle leaves no topmost window recorded.
    GuiTopmostWindow = 0;
    plat::Hwnd handle = handleOf(window);
    if (handle) {
        plat::ShowWindow(handle, plat::SW_SHOW);
        if (NormalModeFlag) {
            int slot = WindowSlotOf(window);
            GuiWindow* parent = slot >= 0 ? Gui.windows.entries[slot].parent : nullptr;
            // The direct parent, if any, is the window made topmost and recorded. activation and
            // SetDeactivateModeDirect use this recorded window.
            plat::Hwnd top = parent ? handleOf(parent) : handle;
            plat::SetWindowPos(top, plat::HWND_TOPMOST, 0, 0, 0, 0,
                               plat::SWP_NOMOVE | plat::SWP_NOSIZE | plat::SWP_NOACTIVATE | plat::SWP_NOSENDCHANGING);
            GuiTopmostWindow = top;
        }
        plat::SetFocus(handle);
    }
    CompleteWindowRequest(block);
}

void serveConcealWindow(WindowRequest* block, std::uint32_t) {
    plat::Hwnd handle = handleOf(reinterpret_cast<WindowBlock*>(block)->window);
    if (handle) plat::ShowWindow(handle, plat::SW_HIDE);
    CompleteWindowRequest(block);
}

void serveChangeCurrentFocus(WindowRequest* block, std::uint32_t) {
    plat::Hwnd handle = handleOf(reinterpret_cast<WindowBlock*>(block)->window);
    if (handle) plat::SetFocus(handle);
    CompleteWindowRequest(block);
}

// kind selects the table the slot indexes: 0 windows, 1 buttons, 6 edit boxes, 16 owner-draw
// controls. Any other kind, or a slot not in use, changes no focus.
void serveChangeKeyboardFocus(WindowRequest* block, std::uint32_t kind) {
    int slot = reinterpret_cast<FocusBlock*>(block)->slot;
    plat::Hwnd handle = 0;
    switch (kind) {
    case 0: if (Gui.windows.inUse(slot)) handle = Gui.windows.entries[slot].hwnd; break;
    case 1: if (Gui.buttons.inUse(slot)) handle = Gui.buttons.entries[slot].hwnd; break;
    case 6: if (Gui.editBoxes.inUse(slot)) handle = Gui.editBoxes.entries[slot].hwnd; break;
    case 16: handle = GetOwnerDrawHwnd(slot); break;
    default: break;
    }
    if (handle) plat::SetFocus(handle);
    CompleteWindowRequest(block);
}

void serveRepaintWindow(WindowRequest* block, std::uint32_t) {
    GuiWindow* window = reinterpret_cast<WindowBlock*>(block)->window;
    // Invalidates the whole client area with erase, so the background and paint handling in the
    // window procedure run again. A failed call is fatal.
    if (!plat::InvalidateRect(handleOf(window), nullptr, true))
        FatalError("InvalidateRect failed with window %s", window && window->title ? window->title : "");
    CompleteWindowRequest(block);
}

// The static takes the owner's title as its text. It is a child only when the owner has a handle,
// and it is sent to the bottom of the z-order. The handle is stored even when creation returns 0.
void serveAddStaticWindow(WindowRequest* block, std::uint32_t) {
    auto* request = reinterpret_cast<StaticBlock*>(block);
    std::lock_guard<std::recursive_mutex> guard(GuiLock());
    int slot = Gui.statics.take();
    StaticWindowRecord* record = request->record;
    plat::Hwnd owner = handleOf(request->owner);
    std::uint32_t style = (owner ? plat::WS_CHILD : 0u) | record->style | OneShotStyle;
    plat::Hwnd handle = plat::CreateWindowEx(record->exStyle | OneShotExStyle, "STATIC",
                                             request->owner && request->owner->title ? request->owner->title : "", style,
                                             record->x, record->y, record->width, record->height, owner, CONTROL_ID_STATIC);
    Gui.statics.entries[slot].hwnd = handle;
    record->slot = slot;
    if (handle) plat::SetWindowPos(handle, plat::HWND_BOTTOM, 0, 0, 0, 0, plat::SWP_NOMOVE | plat::SWP_NOSIZE);
    CompleteWindowRequest(block);
}

void serveAddText(WindowRequest* block, std::uint32_t) {
    auto* request = reinterpret_cast<TextBlock*>(block);
    std::lock_guard<std::recursive_mutex> guard(GuiLock());
    int slot = Gui.texts.take();
    // The font current at the time of adding is kept for this text. Later SetCurrentFont calls
    // don't change it.
    Gui.texts.entries[slot] = TextSlot{request->text, request->window, CurrentWinFont};
    request->text->slot = slot;
    CompleteWindowRequest(block);
}

// Window and font are found only while the slot still belongs to this text; without a DC the
// request just completes. With new text, the text is copied in, cut to TEXT_CHARS - 1 characters,
// and the larger of the old and new extents is invalidated. Without new text, the text is drawn
// immediately.
void serveUpdateWinText(WindowRequest* block, std::uint32_t) {
    auto* request = reinterpret_cast<TextBlock*>(block);
    GuiText* text = request->text;
    std::lock_guard<std::recursive_mutex> guard(GuiLock());
    plat::Hwnd window = 0;
    WinFont* font = nullptr;
    if (Gui.texts.inUse(text->slot) && Gui.texts.entries[text->slot].text == text) {
        window = handleOf(Gui.texts.entries[text->slot].window);
        font = Gui.texts.entries[text->slot].font;
    }
    plat::Hdc hdc = window ? plat::GetDC(window) : 0;
    if (!hdc) {
        CompleteWindowRequest(block);
        return;
    }
    if (plat::Hfont handle = WinFontHandle(font)) plat::SelectObject(hdc, handle);
    if (request->newText) {
        int oldLength = static_cast<int>(std::strlen(text->text));
        int newLength = static_cast<int>(std::min<std::size_t>(std::strlen(request->newText), TEXT_CHARS - 1));
        plat::Size before = plat::GetTextExtent(hdc, text->text, oldLength);
        plat::Size after = plat::GetTextExtent(hdc, request->newText, newLength);
        // Old extent 40x12 and new extent 25x14 give a 40x14 area at the text's position, so
        // leftovers of the longer old text are erased too.
        plat::Rect area{text->x, text->y, text->x + std::max(before.cx, after.cx), text->y + std::max(before.cy, after.cy)};
        std::memcpy(text->text, request->newText, static_cast<std::size_t>(newLength));
        text->text[newLength] = '\0';
        plat::InvalidateRect(window, &area, true);
    } else {
        DrawWinText(text, hdc);
    }
    // The default font is selected back only when it is registered.
    if (plat::Hfont handle = WinFontHandle(&DefaultWinFont)) plat::SelectObject(hdc, handle);
    plat::ReleaseDC(window, hdc);
    CompleteWindowRequest(block);
}

void serveDeleteText(WindowRequest* block, std::uint32_t) {
    GuiText* text = reinterpret_cast<TextBlock*>(block)->text;
    std::lock_guard<std::recursive_mutex> guard(GuiLock());
    GuiTrace("Deleting text...");
    // The ownership check makes a repeated delete, or a slot reused by another text, change
    // nothing.
    if (Gui.texts.inUse(text->slot) && Gui.texts.entries[text->slot].text == text) {
        Gui.texts.entries[text->slot] = TextSlot{};
        Gui.texts.free(text->slot);
    }
    CompleteWindowRequest(block);
}

// Builds the platform font from the record's fields and records its slot in the font. A failed
// creation is fatal.
void AddWinFont(WindowRequest* block, std::uint32_t) {
    WinFont* font = reinterpret_cast<FontBlock*>(block)->font;
    std::lock_guard<std::recursive_mutex> guard(GuiLock());
    int slot = Gui.winFonts.take();
    plat::Hfont handle = plat::CreateFont(font->height, font->width, font->escapement, font->orientation, font->weight,
                                          font->italic != 0, font->face);
    if (!handle) {
        FatalError("AddWinFont() - Font creation failed.");
        return;
    }
    Gui.winFonts.entries[slot] = WinFontSlot{font, handle};
    font->slot = slot;
    CompleteWindowRequest(block);
}

void serveDeleteWinFont(WindowRequest* block, std::uint32_t) {
    WinFont* font = reinterpret_cast<FontBlock*>(block)->font;
    std::lock_guard<std::recursive_mutex> guard(GuiLock());
    if (Gui.winFonts.inUse(font->slot) && Gui.winFonts.entries[font->slot].font == font) {
        plat::DeleteObject(Gui.winFonts.entries[font->slot].handle);
        Gui.winFonts.entries[font->slot] = WinFontSlot{};
        Gui.winFonts.free(font->slot);
    }
    // The slot is set to -1 whether or not the font was registered.
    font->slot = -1;
    CompleteWindowRequest(block);
}

// Only checks that the file opens, then remembers its name. A full table or a file that won't open
// is fatal.
void CreateWinFont(WindowRequest* block, std::uint32_t) {
    const char* name = reinterpret_cast<FontBlock*>(block)->fileName;
    if (fontFileCount >= MAX_FONT_FILES) {
        FatalError("CreateWinFont() - Too many new fonts, max %d", MAX_FONT_FILES);
        return;
    }
    // The file must exist; faces are then found by name among the system's files.
    std::FILE* file = name ? std::fopen(name, "rb") : nullptr;
    if (!file) {
        FatalError("CreateWinFont() - Font creation failed.");
        return;
    }
    std::fclose(file);
    std::snprintf(fontFiles[fontFileCount++], sizeof fontFiles[0], "%s", name);
    CompleteWindowRequest(block);
}

// Scales each component by 4 and reuses an existing brush of the same scaled colour. For example,
// (10, 20, 30) becomes rgb(40, 80, 120), and a second request for it gets the same index. A new
// colour with the table full is fatal.
void RegisterBrush(WindowRequest* block, std::uint32_t) {
    auto* request = reinterpret_cast<BrushBlock*>(block);
    int red = request->red * 4;
    int green = request->green * 4;
    int blue = request->blue * 4;
    for (int i = 0; i < brushCount; ++i) {
        if (brushes[i].red == red && brushes[i].green == green && brushes[i].blue == blue) {
            request->index = i;
            CompleteWindowRequest(block);
            return;
        }
    }
    if (brushCount >= BRUSH_COUNT) {
        FatalError("RegisterBrush() - Too many brushes defined");
        return;
    }
    brushes[brushCount] = BrushEntry{plat::CreateSolidBrush(plat::rgb(red, green, blue)), red, green, blue};
    request->index = brushCount++;
    CompleteWindowRequest(block);
}

void UpdateBrush(WindowRequest* block, std::uint32_t) {
    auto* request = reinterpret_cast<BrushBlock*>(block);
    int index = request->index;
    // An index outside the table is fatal. A valid index that has no brush yet completes without
    // change.
    if (index < 0 || index >= BRUSH_COUNT) {
        FatalError("UpdateBrush() - Invalid brush id %d", index);
        return;
    }
    // Recolours in place by replacing the handle, so the index, and any ControlColourBrush entry
    // holding it, stays valid.
    if (index < brushCount && brushes[index].handle != 0) {
        plat::DeleteObject(brushes[index].handle);
        BrushEntry& entry = brushes[index];
        entry.red = request->red * 4;
        entry.green = request->green * 4;
        entry.blue = request->blue * 4;
        entry.handle = plat::CreateSolidBrush(plat::rgb(entry.red, entry.green, entry.blue));
    }
    CompleteWindowRequest(block);
}

// type arrives as the request's word. The user's colour is saved on the type's first change, and
// the front end's colour is applied at once.
void SetDesktopColour(WindowRequest* block, std::uint32_t type) {
    const std::uint8_t* colour = reinterpret_cast<ColourBlock*>(block)->colour;
    anyColourChanged = 1;
    if (type >= DESKTOP_COLOUR_TYPES) {
        FatalError("SetDesktopColour: \n %d is an invalid type", static_cast<int>(type));
        return;
    }
    DesktopColour& entry = desktopColours[type];
    if (!entry.changed) {
        entry.saved = plat::GetSysColor(static_cast<int>(type));
        entry.changed = 1;
    }
    entry.app = plat::rgb(colour[0], colour[1], colour[2]);
    int index = static_cast<int>(type);
    plat::SetSysColors(1, &index, &entry.app);
    CompleteWindowRequest(block);
}

// Sets every changed type to the user's or the front end's colour in one call.
void applyDesktopColours(bool users) {
    if (!anyColourChanged) return;
    int indexes[DESKTOP_COLOUR_TYPES];
    plat::ColorRef colours[DESKTOP_COLOUR_TYPES];
    int count = 0;
    for (int type = 0; type < DESKTOP_COLOUR_TYPES; ++type) {
        if (!desktopColours[type].changed) continue;
        indexes[count] = type;
        colours[count++] = users ? desktopColours[type].saved : desktopColours[type].app;
    }
    if (count > 0) plat::SetSysColors(count, indexes, colours);
}

void serveResetDeskColours(WindowRequest* block, std::uint32_t) {
    applyDesktopColours(true);
    CompleteWindowRequest(block);
}

}  // namespace

// ---- windows ---------------------------------------------------------------------------------

void AddWindowRequest(GuiWindow* window, std::uint32_t flags) {
    // ClearCreationStyles runs after the request, once AddWindow has ORed in the one-shot styles.
    WindowBlock block{};
    block.window = window;
    block.flags = flags;
    RunWindowRequestAnyThread(WindowRequestKind(KBT_OPENWINDOW), 0, &block.request);
    ClearCreationStyles();
}

void RevealWindow(GuiWindow* window) {
    WindowBlock block{};
    block.window = window;
    RunWindowRequestAnyThread(WindowRequestKind(KBT_REVEALWINDOW), 0, &block.request);
}

void ConcealWindow(GuiWindow* window) {
    // The tooltip is hidden before the window, on the calling thread.
    HideKBTToolTip();
    WindowBlock block{};
    block.window = window;
    RunWindowRequestAnyThread(WindowRequestKind(KBT_CONCEALWINDOW), 0, &block.request);
}

void ChangeCurrentFocus(GuiWindow* window) {
    WindowBlock block{};
    block.window = window;
    RunWindowRequestAnyThread(WindowRequestKind(KBT_CHANGECURRENTFOCUS), 0, &block.request);
}

void ChangeKeyboardFocus(int slot, int kind) {
    FocusBlock block{};
    block.slot = slot;
    // kind travels as the request's word and picks the table in serveChangeKeyboardFocus.
    RunWindowRequestAnyThread(WindowRequestKind(KBT_CHANGEKBFOCUS), static_cast<std::uint32_t>(kind), &block.request);
}

void RepaintWindow(GuiWindow* window) {
    WindowBlock block{};
    block.window = window;
    RunWindowRequestAnyThread(WindowRequestKind(KBT_REPAINTWINDOW), 0, &block.request);
}

namespace {

// The interface window a 3D-window handler means: the handle's parent, else itself.
GuiWindow* interfaceWindowFor(plat::Hwnd handle, plat::Hwnd* target) {
    plat::Hwnd parent = plat::GetParent(handle);
    *target = parent ? parent : handle;
    return GuiWindowOfHandle(*target);
}

}  // namespace

// Sets the outer size to the record's size, measures the client, and grows the window by the
// shortfall once. For example, 640x480 with a 632x453 client gives 648x507, so the client comes
// out at 640x480.
void FitWindowClientSize(plat::Hwnd handle) {
    plat::Hwnd target = 0;
    GuiWindow* window = interfaceWindowFor(handle, &target);
    if (!window) return;
    plat::SetWindowPos(target, 0, 0, 0, window->width, window->height,
                       plat::SWP_NOMOVE | plat::SWP_NOZORDER | plat::SWP_NOACTIVATE);
    plat::Rect client;
    plat::GetClientRect(target, &client);
    // A frame makes the window larger than its client: widen it by the difference once.
    int extraWidth = window->width - (client.right - client.left);
    int extraHeight = window->height - (client.bottom - client.top);
    if (extraWidth != 0 || extraHeight != 0)
        plat::SetWindowPos(target, 0, 0, 0, window->width + extraWidth, window->height + extraHeight,
                           plat::SWP_NOMOVE | plat::SWP_NOZORDER | plat::SWP_NOACTIVATE);
}

// Sets the outer size to the record's size with no frame correction. SWP_NOMOVE is absent, so the
// window also moves to 0,0.
void RestoreWindowSize(plat::Hwnd handle) {
    plat::Hwnd target = 0;
    GuiWindow* window = interfaceWindowFor(handle, &target);
    if (!window) return;
    plat::SetWindowPos(target, 0, 0, 0, window->width, window->height, plat::SWP_NOZORDER | plat::SWP_NOACTIVATE);
}

// Deletes an owned tile, then borrows the region's DIB and memory DC and takes the tile size from
// the region. tileOwned stays 0, so the borrowed objects are never deleted here. A null or
// unregistered region leaves no tile, and erase falls back to the brush or noErase.
void SetWindowBackgroundRegion(GuiWindow* window, BitmapRegion* region) {
    std::lock_guard<std::recursive_mutex> guard(GuiLock());
    int slot = WindowSlotOf(window);
    if (slot < 0) return;
    WindowSlot& entry = Gui.windows.entries[slot];
    if (entry.tileOwned) {
        plat::DeleteDC(entry.tileDc);
        plat::DeleteObject(entry.tileBitmap);
        entry.tileOwned = 0;
    }
    if (region && Gui.regions.inUse(region->slot)) {
        const RegionSlot& regionEntry = Gui.regions.entries[region->slot];
        entry.tileBitmap = regionEntry.dib;
        entry.tileDc = regionEntry.memoryDc;
        window->tileWidth = region->width;
        window->tileHeight = region->height;
    } else {
        entry.tileBitmap = 0;
        entry.tileDc = 0;
        window->tileWidth = 0;
        window->tileHeight = 0;
    }
}

// A nonzero keep leaves the flag as it was. A nonzero flag makes erase queue DM_ERASEBACKGROUND
// instead of blitting, but only while a tile is set.
void SetWindowDrawsBackground(GuiWindow* window, int keep, int flag) {
    std::lock_guard<std::recursive_mutex> guard(GuiLock());
    int slot = WindowSlotOf(window);
    if (slot >= 0 && !keep) Gui.windows.entries[slot].drawsBackground = static_cast<std::uint8_t>(flag);
}

void AddStaticWindow(GuiWindow* owner, StaticWindowRecord* record, int type) {
    StaticBlock block{};
    block.owner = owner;
    block.record = record;
    block.type = type;
    RunWindowRequestAnyThread(WindowRequestKind(KBT_ADDSTATICWINDOW), 0, &block.request);
    ClearCreationStyles();
}

// ---- texts ------------------------------------------------------------------------------------

void AddText(GuiText* text, GuiWindow* window) {
    TextBlock block{};
    block.text = text;
    block.window = window;
    RunWindowRequestAnyThread(WindowRequestKind(KBT_ADDTEXT), 0, &block.request);
}

void UpdateWinText(GuiText* text, const char* newText) {
    TextBlock block{};
    block.text = text;
    block.newText = newText;
    RunWindowRequestAnyThread(WindowRequestKind(KBT_UPDATEWINTEXT), 0, &block.request);
}

void DeleteText(GuiText* text) {
    TextBlock block{};
    block.text = text;
    RunWindowRequestAnyThread(WindowRequestKind(KBT_DELETETEXT), 0, &block.request);
}

// The font is looked up under the lock, and the drawing happens after the lock is released.
// Effects need a registered font. Effect 1 draws a black copy at (+d, +d). Effect 2 draws white
// copies at (+d, +d) and (-d, -d). The text's own colour is drawn last, on top.
void DrawWinText(GuiText* text, plat::Hdc hdc) {
    WinFont* font = nullptr;
    {
        std::lock_guard<std::recursive_mutex> guard(GuiLock());
        if (Gui.texts.inUse(text->slot) && Gui.texts.entries[text->slot].text == text)
            font = Gui.texts.entries[text->slot].font;
    }
    plat::SetBkMode(hdc, plat::TRANSPARENT);
    // Bounded by TEXT_CHARS, so a text buffer without a terminator is still read safely.
    int length = static_cast<int>(strnlen(text->text, TEXT_CHARS));
    auto draw = [&](int x, int y, plat::ColorRef colour) {
        plat::SetTextColor(hdc, colour);
        // A zero box size draws at the point. Otherwise the text is centred and word-wrapped in a
        // box placed at the point.
        if (text->boxWidth == 0 || text->boxHeight == 0) {
            plat::TextOut(hdc, x, y, text->text, length);
        } else {
            plat::Rect box{x, y, x + text->boxWidth, y + text->boxHeight};
            plat::DrawText(hdc, text->text, length, &box, plat::DT_CENTER | plat::DT_WORDBREAK);
        }
    };
    if (plat::Hfont handle = WinFontHandle(font)) {
        plat::SelectObject(hdc, handle);
        // A nonzero handle implies font is not null, because WinFontHandle gives 0 for null.
        int d = font->effectOffset;
        if (font->effect == 1) {
            draw(text->x + d, text->y + d, plat::rgb(0, 0, 0));
        } else if (font->effect == 2) {
            draw(text->x + d, text->y + d, plat::rgb(255, 255, 255));
            draw(text->x - d, text->y - d, plat::rgb(255, 255, 255));
        }
    }
    draw(text->x, text->y, plat::rgb(text->red, text->green, text->blue));
}

// ---- fonts -------------------------------------------------------------------------------------

void SetCurrentFont(WinFont* font) { CurrentWinFont = font ? font : &DefaultWinFont; }

void AddWinFontRequest(WinFont* font) {
    FontBlock block{};
    block.font = font;
    RunWindowRequestAnyThread(WindowRequestKind(KBT_ADDWINFONT), 0, &block.request);
}

void DeleteWinFont(WinFont* font) {
    FontBlock block{};
    block.font = font;
    RunWindowRequestAnyThread(WindowRequestKind(KBT_DELETEWINFONT), 0, &block.request);
}

void CreateWinFontRequest(const char* fileName) {
    FontBlock block{};
    block.fileName = fileName;
    RunWindowRequestAnyThread(WindowRequestKind(KBT_CREATEWINFONT), 0, &block.request);
}

// Gives 0 for null, for an unregistered font, or when its slot now belongs to another font.
plat::Hfont WinFontHandle(const WinFont* font) {
    if (!font) return 0;
    std::lock_guard<std::recursive_mutex> guard(GuiLock());
    if (!Gui.winFonts.inUse(font->slot) || Gui.winFonts.entries[font->slot].font != font) return 0;
    return Gui.winFonts.entries[font->slot].handle;
}

// ---- brushes and control colours --------------------------------------------------------------

int RegisterBrushRequest(int red, int green, int blue) {
    BrushBlock block{};
    block.red = red;
    block.green = green;
    block.blue = blue;
    RunWindowRequestAnyThread(WindowRequestKind(KBT_REGISTERBRUSH), 0, &block.request);
    // The index written back by RegisterBrush.
    return block.index;
}

void UpdateBrushRequest(int index, int red, int green, int blue) {
    BrushBlock block{};
    block.index = index;
    block.red = red;
    block.green = green;
    block.blue = blue;
    RunWindowRequestAnyThread(WindowRequestKind(KBT_UPDATEBRUSH), 0, &block.request);
}

// The first call registers a brush and keeps its index; later calls recolour that brush in place.
// Because equal colours share an index, two classes given the same colour share one brush, and
// recolouring one of them recolours both.
void SetControlColour(int controlClass, const std::uint8_t* colour) {
    if (controlClass < 0 || controlClass >= CONTROL_COLOUR_CLASSES || !colour) return;
    std::int32_t& brush = ControlColourBrush[controlClass];
    if (brush != -1)
        UpdateBrushRequest(brush, colour[0], colour[1], colour[2]);
    else
        brush = RegisterBrushRequest(colour[0], colour[1], colour[2]);
}

// Gives 0 for an index outside the registered brushes.
plat::Hbrush BrushHandle(int index) { return index >= 0 && index < brushCount ? brushes[index].handle : 0; }

int BrushCount() { return brushCount; }

// ---- desktop colours -----------------------------------------------------------------------------

void SetDesktopColourRequest(int type, const std::uint8_t* colour) {
    ColourBlock block{};
    block.colour = colour;
    RunWindowRequestAnyThread(WindowRequestKind(KBT_SETDESKCOLOURS), static_cast<std::uint32_t>(type), &block.request);
}

void ResetDeskColours() {
    // The reset takes no arguments, so the bare header is the whole block.
    WindowRequest block{};
    RunWindowRequestAnyThread(WindowRequestKind(KBT_RESETDESKCOLOURS), 0, &block);
}

// Applies the user's colours in the caller's thread, without a request. The deactivation path in
// the window procedure uses it.
void ResetDeskColoursNow() { applyDesktopColours(true); }

// Applies the front end's colours again directly. positionChanging uses it on restore.
void ResetAppColoursNow() { applyDesktopColours(false); }

// ---- installation and reset --------------------------------------------------------------------

void InstallGuiWindowRequests() {
    // Must run before any request function here is used, or its request kind has no handler.
    SetWindowRequestHandler(WindowRequestKind(KBT_OPENWINDOW), AddWindow);
    SetWindowRequestHandler(WindowRequestKind(KBT_REVEALWINDOW), serveRevealWindow);
    SetWindowRequestHandler(WindowRequestKind(KBT_CONCEALWINDOW), serveConcealWindow);
    SetWindowRequestHandler(WindowRequestKind(KBT_ADDSTATICWINDOW), serveAddStaticWindow);
    SetWindowRequestHandler(WindowRequestKind(KBT_ADDTEXT), serveAddText);
    SetWindowRequestHandler(WindowRequestKind(KBT_DELETETEXT), serveDeleteText);
    SetWindowRequestHandler(WindowRequestKind(KBT_UPDATEWINTEXT), serveUpdateWinText);
    SetWindowRequestHandler(WindowRequestKind(KBT_CHANGEKBFOCUS), serveChangeKeyboardFocus);
    SetWindowRequestHandler(WindowRequestKind(KBT_CHANGECURRENTFOCUS), serveChangeCurrentFocus);
    SetWindowRequestHandler(WindowRequestKind(KBT_SETDESKCOLOURS), SetDesktopColour);
    SetWindowRequestHandler(WindowRequestKind(KBT_RESETDESKCOLOURS), serveResetDeskColours);
    SetWindowRequestHandler(WindowRequestKind(KBT_REPAINTWINDOW), serveRepaintWindow);
    SetWindowRequestHandler(WindowRequestKind(KBT_ADDWINFONT), AddWinFont);
    SetWindowRequestHandler(WindowRequestKind(KBT_CREATEWINFONT), CreateWinFont);
    SetWindowRequestHandler(WindowRequestKind(KBT_UPDATEBRUSH), UpdateBrush);
    SetWindowRequestHandler(WindowRequestKind(KBT_REGISTERBRUSH), RegisterBrush);
    SetWindowRequestHandler(WindowRequestKind(KBT_DELETEWINFONT), serveDeleteWinFont);
}

// Forgets brushes and colour state without deleting brush handles. FreeGuiWindowObjects is the
// part that deletes them.
void ResetGuiWindowState() {
    brushCount = 0;
    for (BrushEntry& brush : brushes) brush = BrushEntry{};
    for (DesktopColour& colour : desktopColours) colour = DesktopColour{};
    anyColourChanged = 0;
    for (std::int32_t& brush : ControlColourBrush) brush = -1;
    CurrentWinFont = &DefaultWinFont;
    // Marks the default font as unregistered, so WinFontHandle gives 0 for it.
    DefaultWinFont.slot = -1;
}

// Deletes each registered brush handle, then empties the table so the indexes start again from 0.
void FreeGuiWindowObjects() {
    for (int i = 0; i < brushCount; ++i)
        if (brushes[i].handle) plat::DeleteObject(brushes[i].handle);
    for (BrushEntry& brush : brushes) brush = BrushEntry{};
    brushCount = 0;
    // Added font files are only remembered (see CreateWinFont): forgetting them removes them.
    fontFileCount = 0;
}
