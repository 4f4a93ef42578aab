/*
 * Runs the interface window procedure on the window thread. It turns paint, erase, cursor, mouse,
 * scroll, command and close messages into queued interface events, or draws straight from the
 * registry under GuiLock. It also handles losing activation by minimising the interface and
 * putting back the recorded display mode and the user's desktop colours. The activation state
 * lives in file-level globals that other subsystems read. A restore spans two messages:
 * WM_QUERYOPEN arms GuiRestoring, and the next WM_WINDOWPOSCHANGING consumes it. SetDeactivateMode
 * reaches SetDeactivateModeDirect through the window-request handler that InstallGuiProcRequests
 * registers.
 */
#include "gui/guiproc.h"

#include "core/fatal.h"
#include "core/startup.h"
#include "core/winthread.h"
#include "gui/bitmaps.h"
#include "gui/controls.h"
#include "gui/gadgets.h"
#include "gui/guievent.h"
#include "gui/guiwin.h"
#include "gui/winface.h"
#include "hwacl/display.h"

// When 1, a deactivation minimises the interface. When 0, that deactivation is skipped, and the
// flag becomes 1 again only if DeactivateStay is 0, so a nonzero stay skips every deactivation.
std::uint8_t MinimiseOnDeactivate = 1;
std::uint8_t DeactivateStay = 0;
// Set when activation minimises the interface and cleared when positionChanging restores it.
std::uint8_t GuiMinimised = 0;
std::int32_t GuiMinimisedWord = 0;
std::uint8_t GuiRestoring = 0;
// Set by SC_SCREENSAVE or SC_MONITORPOWER. While set, activation changes do nothing; the next
// WA_ACTIVE or WA_CLICKACTIVE clears it.
std::uint8_t ScreenSaverSeen = 0;
std::int32_t ApplicationActive = 1;
// While nonzero, WM_ACTIVATEAPP goes straight to DefWindowProc without calling activation.
std::uint8_t GuiInFlight = 0;
// While 1, SIZE_RESTORED and SIZE_MINIMIZED are answered with 0 and get no default processing.
std::int32_t ResizeWatching = 1;
plat::Hwnd GuiTopmostWindow = 0;
// The window's screen rectangle, taken just before it is shrunk and minimised.
plat::Rect SavedWindowRect;
GuiKeyboardHook KeyboardHook = nullptr;

namespace {

// Gives an empty string for a null window or a null title, so traces can always format it with %s.
const char* titleOf(const GuiWindow* window) { return window && window->title ? window->title : ""; }

// Records the last position and button state for a registered window. Handles that aren't in the
// registry are ignored, and cursor later hit-tests with this position.
void trackMouse(plat::Hwnd window, plat::WPARAM keys, plat::LPARAM position) {
    GuiWindow* record = GuiWindowOfHandle(window);
    if (!record) return;
    record->mouseX = plat::lParamX(position);
    record->mouseY = plat::lParamY(position);
    record->leftButton = (keys & plat::MK_LBUTTON) ? 1 : 0;
    record->rightButton = (keys & plat::MK_RBUTTON) ? 1 : 0;
}

// A left press is remembered until the screen has looked at it.
void notePress(plat::Hwnd window, plat::LPARAM position) {
    GuiWindow* record = GuiWindowOfHandle(window);
    if (!record) return;
    record->pressX = plat::lParamX(position);
    record->pressY = plat::lParamY(position);
    record->leftPressed = 1;
}

// Draws in a fixed order: bitmap regions, then coloured rectangles, then texts, so texts end up on
// top. Once BeginPaint succeeds, EndPaint is reached for known and unknown windows alike.
void paint(plat::Hwnd window) {
    // An invisible window returns before BeginPaint, so its update region is left as it was.
    if (!plat::IsWindowVisible(window)) return;
    plat::PaintStruct ps;
    plat::Hdc hdc = plat::BeginPaint(window, &ps);
    if (!hdc) return;
    std::lock_guard<std::recursive_mutex> guard(GuiLock());
    int windowSlot = WindowSlotOfHandle(window);
    GuiWindow* record = windowSlot >= 0 ? Gui.windows.entries[windowSlot].window : nullptr;
    if (record)
        GuiTrace("Erase: %d   Painting Window %s", ps.erase ? 1 : 0, titleOf(record));
    else
        GuiTrace("Painting Unknown Window");
    if (record) {
        for (int slot : Gui.regions.used()) {
            const RegionSlot& entry = Gui.regions.entries[slot];
            if (entry.window != record || !entry.region) continue;
            // A region marked paintByEvent is not drawn here. A DM_PAINT event carrying the region
            // slot and gadget id is queued, and the owning screen draws it later.
            if (entry.region->paintByEvent) {
                GuiEvent event;
                event.kind = DM_PAINT;
                event.a = slot;
                event.b = entry.region->gadgetId;
                event.window = record;
                PushGuiEvent(&event);
            } else {
                CopyRegionToWindow(slot, hdc, 0, 0, 0, 0, true);
            }
        }
        for (int slot : Gui.colourRects.used()) {
            const ColourRectSlot& entry = Gui.colourRects.entries[slot];
            if (entry.window != record || !entry.rect || !entry.rect->colour) continue;
            const std::uint8_t* colour = entry.rect->colour;
            // A brush is made per rectangle from its first three colour bytes and deleted right
            // after the fill.
            plat::Hbrush brush = plat::CreateSolidBrush(plat::rgb(colour[0], colour[1], colour[2]));
            plat::FillRectBrush(hdc, entry.rect->rect, brush);
            plat::DeleteObject(brush);
        }
        for (int slot : Gui.texts.used()) {
            const TextSlot& entry = Gui.texts.entries[slot];
            if (entry.window == record && entry.text) DrawWinText(entry.text, hdc);
        }
    }
    plat::EndPaint(window, &ps);
}

// Answers whether the erase was handled.
bool erase(plat::Hwnd window, plat::Hdc hdc) {
    std::lock_guard<std::recursive_mutex> guard(GuiLock());
    int windowSlot = WindowSlotOfHandle(window);
    GuiWindow* record = windowSlot >= 0 ? Gui.windows.entries[windowSlot].window : nullptr;
    if (!record) {
        GuiTrace("Painting Unknown Background");
        return false;
    }
    GuiTrace("Painting Background %s", titleOf(record));
    const WindowSlot& entry = Gui.windows.entries[windowSlot];
    plat::Rect client;
    plat::GetClientRect(window, &client);
    if (record->tileWidth > 0 && record->tileHeight > 0 && (entry.tileDc || entry.tileBitmap)) {
        if (entry.drawsBackground) {
            GuiEvent event;
            event.kind = DM_ERASEBACKGROUND;
            event.a = windowSlot;
            event.b = record->windowId;
            event.window = record;
            // The screen draws the tiled background itself, so the erase is reported as handled
            // without drawing anything.
            PushGuiEvent(&event);
            return true;
        }
        plat::Hdc source = entry.tileDc;
        bool temporary = false;
        // When only the bitmap is known, a DC is made just for this erase and deleted after the
        // blits.
        if (!source) {
            source = plat::CreateCompatibleDC(hdc);
            if (!source) FatalError("Failed to create compatible DC for tile bitmap.");
            plat::SelectObject(source, entry.tileBitmap);
            temporary = true;
        }
        // Tiles the client area from the origin. For a 100x50 client and a 32x32 tile, x takes 0,
        // 32, 64, 96 and y takes 0, 32, giving 8 blits, and the last column runs past the right
        // edge.
        for (int x = 0; x < client.right; x += record->tileWidth)
            for (int y = 0; y < client.bottom; y += record->tileHeight)
                if (!plat::BitBlt(hdc, x, y, record->tileWidth, record->tileHeight, source, 0, 0))
                    GuiTrace("BitBlt failed painting %s", titleOf(record));
        if (temporary) plat::DeleteDC(source);
        return true;
    }
    if (entry.brush != -1) {
        // The filled area reaches one tile width and height past the client rectangle.
        plat::Rect area{0, 0, client.right + record->tileWidth, client.bottom + record->tileHeight};
        plat::FillRectBrush(hdc, area, BrushHandle(entry.brush));
        return true;
    }
    // With no tile and no brush, a nonzero noErase reports the erase as handled without drawing.
    return record->noErase != 0;
}

// Sets the capture again for MouseCaptureWindow on every WM_SETCURSOR. Tooltip hit-testing then
// uses the last tracked mouse position, and only a change of child under the pointer is acted on.
void cursor(plat::Hwnd window) {
    if (GuiWindow* capture = MouseCaptureWindow) {
        int slot = WindowSlotOf(capture);
        if (slot >= 0) plat::SetCapture(Gui.windows.entries[slot].hwnd);
    }
    if (!ToolTipsActive) return;
    GuiWindow* record = GuiWindowOfHandle(window);
    plat::Point point{record ? record->mouseX : 0, record ? record->mouseY : 0};
    plat::Hwnd child = plat::ChildWindowFromPointEx(window, point, plat::CWP_SKIPINVISIBLE | plat::CWP_SKIPDISABLED);
    if (child == LastToolTipChild) return;
    LastToolTipChild = child;
    std::int32_t gadgetId = -1;
    GuiWindow* owner = nullptr;
    bool found = FindGadgetByHandle(child, &gadgetId, &owner, nullptr);
    // Only a child that is a gadget and not itself an interface window gives DM_EXTOOLTIPHIT,
    // carrying the gadget id and its owner. Anything else hides the tooltip.
    if (found && child != window && WindowSlotOfHandle(child) < 0) {
        GuiEvent event;
        event.kind = DM_EXTOOLTIPHIT;
        event.b = gadgetId;
        event.window = owner;
        PushGuiEvent(&event);
    } else {
        HideToolTip();
    }
}

void activation(plat::Hwnd window, bool active) {
    // Recorded before every early return, so AppInactive sees each activation change.
    ApplicationActive = active ? 1 : 0;
    if (ScreenSaverSeen || !DesktopInterfaceShowing) return;
    if (!GuiWindowOfHandle(window) || !SwitchRezFlag) return;
    // On deactivation the steps run in this order: suspend callback, minimise flags, save the
    // rectangle, shrink to zero size without redraw, put back the recorded mode and the user's
    // desktop colours, then minimise.
    if (!active) {
        if (!MinimiseOnDeactivate) {
            MinimiseOnDeactivate = DeactivateStay == 0 ? 1 : 0;
            return;
        }
        if (plat::IsIconic(window)) return;
        if (AppSuspendCallback callback = GetAppSuspendCallback()) callback(1);
        ApplyMinimiseFlags(1);
        GuiMinimised = 1;
        GuiMinimisedWord = 1;
        plat::GetWindowRect(window, &SavedWindowRect);
        plat::SetWindowPos(window, 0, 0, 0, 0, 0,
                           plat::SWP_NOREDRAW | plat::SWP_NOACTIVATE | plat::SWP_NOZORDER | plat::SWP_NOCOPYBITS);
        RestoreRecordedMode();
        ResetDeskColoursNow();
        plat::ShowWindow(window, plat::SW_MINIMIZE);
        return;
    }
    // On activation in normal mode, the window that RevealWindow recorded is raised to topmost
    // again.
    if (NormalModeFlag && GuiTopmostWindow)
        plat::SetWindowPos(GuiTopmostWindow, plat::HWND_TOPMOST, 0, 0, 0, 0,
                           plat::SWP_NOMOVE | plat::SWP_NOSIZE | plat::SWP_NOACTIVATE);
}

void positionChanging(plat::Hwnd window, plat::WindowPos* pos) {
    if (!pos) return;
    // Undoes the minimise sequence and rewrites the proposed placement: full desktop size at 0,0,
    // shown, topmost in normal mode. The window is recorded as the topmost one. The flag is
    // cleared even when the desktop interface isn't showing.
    if (GuiRestoring) {
        GuiRestoring = 0;
        if (DesktopInterfaceShowing && GuiWindowOfHandle(window)) {
            if (AppSuspendCallback callback = GetAppSuspendCallback()) callback(0);
            ApplyMinimiseFlags(0);
            GuiMinimised = 0;
            GuiMinimisedWord = 0;
            SetDesktopRezOrRecorded(0, 0);
            ResetAppColoursNow();
            pos->x = 0;
            pos->y = 0;
            pos->cx = plat::DESKTOP_WIDTH;
            pos->cy = plat::DESKTOP_HEIGHT;
            pos->flags = plat::SWP_SHOWWINDOW;
            pos->insertAfter = NormalModeFlag ? plat::HWND_TOPMOST : plat::HWND_TOP;
            GuiTopmostWindow = window;
        }
        return;
    }
    // Top-level interface windows stay in the topmost band while the
    // interface keeps them there.
    if (NormalModeFlag && MinimiseOnDeactivate && !(plat::GetWindowStyle(window) & plat::WS_CHILD)) {
        pos->insertAfter = plat::HWND_TOPMOST;
        // SWP_NOZORDER would make the system ignore insertAfter, so it is cleared.
        pos->flags &= ~plat::SWP_NOZORDER;
    }
}

// The WindowRequest header comes first, so the handler can cast the header pointer back to this
// block.
struct DeactivateBlock {
    WindowRequest request;
    int stay = 0;
};

// The flag arrives as the request's word and stay comes from the block.
void serveSetDeactivateMode(WindowRequest* block, std::uint32_t flag) {
    SetDeactivateModeDirect(static_cast<int>(flag), reinterpret_cast<DeactivateBlock*>(block)->stay);
    CompleteWindowRequest(block);
}

// Maps a control-colour message to its ControlColourBrush index: button 0, edit 1, list box 2,
// static 3, anything else (the scroll bar) 4.
int controlColourClass(unsigned message) {
    switch (message) {
    case plat::WM_CTLCOLORBTN: return 0;
    case plat::WM_CTLCOLOREDIT: return 1;
    case plat::WM_CTLCOLORLISTBOX: return 2;
    case plat::WM_CTLCOLORSTATIC: return 3;
    default: return 4;
    }
}

}  // namespace

// System key messages are swallowed before the hook sees them. A hook answer of 1 sends the
// message to DefWindowProc, skipping all handling below. Cases that return skip DefWindowProc;
// cases that break still reach it.
plat::LRESULT GuiWindowProc(plat::Hwnd window, unsigned message, plat::WPARAM wParam, plat::LPARAM lParam) {
    using namespace plat;
    if (message == WM_SYSKEYDOWN || message == WM_SYSKEYUP || message == WM_SYSCHAR) return 0;
    if (KeyboardHook && KeyboardHook(window, message, wParam, lParam) == 1)
        return DefWindowProc(window, message, wParam, lParam);
    switch (message) {
    case WM_SIZE:
        if (ResizeWatching && wParam == SIZE_RESTORED) {
            GuiTrace("Window Resized : %s", titleOf(GuiWindowOfHandle(window)));
            return 0;
        }
        if (ResizeWatching && wParam == SIZE_MINIMIZED) return 0;
        break;
    case WM_ACTIVATE:
        if (ScreenSaverSeen && (loWord(wParam) == WA_ACTIVE || loWord(wParam) == WA_CLICKACTIVE)) ScreenSaverSeen = 0;
        break;
    case WM_PAINT: paint(window); return 0;
    case WM_CLOSE:
        GuiTrace("Processing WM_CLOSE message.");
        GuiCloseEvent(window);
        break;
    case WM_QUERYOPEN:
        // Returning 0 refuses the restore from an icon while the desktop interface isn't showing.
        // Otherwise the restore is allowed and positionChanging is armed.
        if (!DesktopInterfaceShowing) return 0;
        GuiRestoring = 1;
        return 1;
    case WM_ERASEBKGND:
        if (erase(window, static_cast<Hdc>(wParam))) return 1;
        break;
    case WM_SYSCOLORCHANGE: {
        GuiEvent event;
        event.kind = DM_SYSCOLOURCHANGE;
        PushGuiEvent(&event);
        break;
    }
    case WM_ACTIVATEAPP:
        if (GuiInFlight) break;
        activation(window, wParam != 0);
        return 0;
    case WM_SETCURSOR: cursor(window); return 0;
    case WM_DRAWITEM:
        if (DrawItemCallback) DrawItemCallback(lParam, wParam);
        break;
    case WM_MEASUREITEM:
        if (MeasureItemCallback) MeasureItemCallback(lParam, wParam);
        break;
    case WM_WINDOWPOSCHANGING: positionChanging(window, reinterpret_cast<WindowPos*>(lParam)); break;
    case WM_WINDOWPOSCHANGED:
        // In normal mode, after every position change the parent, or the window itself, is put
        // back at topmost.
        if (NormalModeFlag && MinimiseOnDeactivate) {
            Hwnd parent = GetParent(window);
            SetWindowPos(parent ? parent : window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        }
        break;
    case WM_NOTIFY:
        GuiTrace("Notification message received.");
        GuiTrace("Unhandled notification message.");
        break;
    case WM_COMMAND: GuiCommandEvent(wParam, lParam); break;
    case WM_SYSCOMMAND: {
        // The system uses the low four bits of a system command, so they are masked off before
        // comparing.
        unsigned command = static_cast<unsigned>(wParam) & 0xFFF0u;
        if (command == SC_SCREENSAVE || command == SC_MONITORPOWER) {
            // Answering 0 keeps the screen saver or monitor power-off from starting.
            ScreenSaverSeen = 1;
            return 0;
        }
        break;
    }
    case WM_HSCROLL:
    case WM_VSCROLL: GuiScrollEvent(wParam, lParam); return 0;
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORSCROLLBAR: {
        std::int32_t brush = ControlColourBrush[controlColourClass(message)];
        // The registered brush handle is returned for the system to paint the control's
        // background. With no brush set, default colouring applies.
        if (brush != -1) return static_cast<LRESULT>(BrushHandle(brush));
        break;
    }
    case WM_MOUSEMOVE: trackMouse(window, wParam, lParam); break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        trackMouse(window, wParam, lParam);
        if (message == WM_LBUTTONDOWN) notePress(window, lParam);
        GuiMouseButtonEvent(window, message, wParam);
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        // A button release ends any capture taken for MouseCaptureWindow.
        if (MouseCaptureWindow) {
            ReleaseCapture();
            MouseCaptureWindow = nullptr;
        }
        trackMouse(window, wParam, lParam);
        GuiMouseButtonEvent(window, message, wParam);
        break;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
        if (message == WM_LBUTTONDBLCLK) notePress(window, lParam);
        GuiMouseButtonEvent(window, message, wParam);
        break;
    case WM_SIZING: {
        // Overwrites the proposed rectangle with the current window rectangle, so dragging a
        // border never changes the size. A null pointer or a failed query is fatal.
        Rect* proposed = reinterpret_cast<Rect*>(lParam);
        if (!proposed || !GetWindowRect(window, proposed)) FatalError("Failed to GetWindowRect!");
        return 1;
    }
    default: break;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

bool AppInactive() { return ApplicationActive == 0; }

// The flag is inverted: 0 means minimise on deactivation. The recorded topmost window is dropped
// from the topmost band, but GuiTopmostWindow still holds it.
void SetDeactivateModeDirect(int flag, int stay) {
    MinimiseOnDeactivate = flag == 0 ? 1 : 0;
    DeactivateStay = static_cast<std::uint8_t>(stay);
    if (GuiTopmostWindow)
        plat::SetWindowPos(GuiTopmostWindow, plat::HWND_NOTOPMOST, 0, 0, 0, 0,
                           plat::SWP_NOMOVE | plat::SWP_NOSIZE | plat::SWP_NOACTIVATE | plat::SWP_NOSENDCHANGING);
}

void SetDeactivateMode(int flag, int stay) {
    DeactivateBlock block{};
    block.stay = stay;
    // The flag travels as the request's word and stay travels in the block; serveSetDeactivateMode
    // unpacks both.
    RunWindowRequestAnyThread(WindowRequestKind(KBT_SETDEACTIVATEMODE), static_cast<std::uint32_t>(flag), &block.request);
}

void IgnoreWindowResize() { ResizeWatching = 0; }
void WatchWindowResize() { ResizeWatching = 1; }

bool TranslateDialogKeys(plat::Msg* message) {
    if (!DialogKeysFlag || !message) return false;
    // Handles are copied under the lock, and IsDialogMessage is called after the lock is released,
    // so the lock isn't held while IsDialogMessage sends messages. The first window that accepts
    // the message wins.
    std::vector<plat::Hwnd> windows;
    {
        std::lock_guard<std::recursive_mutex> guard(GuiLock());
        for (int slot : Gui.windows.used()) windows.push_back(Gui.windows.entries[slot].hwnd);
    }
    for (plat::Hwnd window : windows)
        if (window && plat::IsDialogMessage(window, message)) return true;
    return false;
}

void ResetGuiActivation() {
    MinimiseOnDeactivate = 1;
    DeactivateStay = 0;
    GuiMinimised = 0;
    GuiMinimisedWord = 0;
    GuiRestoring = 0;
    ScreenSaverSeen = 0;
    ApplicationActive = 1;
    GuiInFlight = 0;
    ResizeWatching = 1;
    GuiTopmostWindow = 0;
    SavedWindowRect = plat::Rect{};
    KeyboardHook = nullptr;
}

// Must run before SetDeactivateMode is used, or its request kind has no handler.
void InstallGuiProcRequests() {
    SetWindowRequestHandler(WindowRequestKind(KBT_SETDEACTIVATEMODE), serveSetDeactivateMode);
}
