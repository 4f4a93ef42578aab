/*
 * Shows one tooltip popup at a time and traces context-help requests, with the window work done on
 * the window thread. ShowKBTToolTip records the text, owner window and child under the cursor,
 * then has serveShow restart a single timer. That timer's WM_TIMER reaches ToolTipHandler through
 * a hidden timer window, and ToolTipTimerExpired then pops up the text, ends its display time, or
 * closes the recently-hidden period. The shared ToolTip record holds this state; showing and timer
 * are atomic because HideKBTToolTip reads them on another thread. InstallToolTipRequests must have
 * run before these request kinds are used, and RegisterToolTipClass before ShowKBTToolTip.
 */
#include "gui/tooltip.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/fatal.h"
#include "gui/controls.h"
#include "gui/gadgets.h"
#include "gui/guiwin.h"
#include "gui/winface.h"
#include "gui/winfo.h"

ToolTipStateRecord ToolTip;

namespace {

// One id serves the delay, display and recently-hidden phases; ToolTip.timer holds the interval
// that is running, or 0.
constexpr std::uintptr_t TOOLTIP_TIMER_ID = 1;

// Help file path of at most 255 characters plus terminator; while it is empty, serveHelp traces
// nothing.
char helpFile[256] = {};
const std::uint32_t* helpContexts = nullptr;

struct ShowBlock {
    WindowRequest request;
};
// The WindowRequest stays first so that serveHelp can cast the block pointer back to HelpBlock.
struct HelpBlock {
    WindowRequest request;
    std::uint32_t context = 0;
    GuiWindow* window = nullptr;
};

// Native handle of a GUI window, or 0 when WindowSlotOf finds no slot for it.
plat::Hwnd handleOf(GuiWindow* window) {
    int slot = WindowSlotOf(window);
    return slot < 0 ? 0 : Gui.windows.entries[slot].hwnd;
}

// Kills the timer only when one is recorded and a timer window exists, but always zeroes
// ToolTip.timer so HideKBTToolTip sees no pending timer.
void stopTimer() {
    if (ToolTip.timer.load() && ToolTip.timerWindow) plat::KillTimer(ToolTip.timerWindow, TOOLTIP_TIMER_ID);
    ToolTip.timer = 0;
}

// Creates the hidden timer window on first use, or again after it was destroyed, so its WM_TIMER
// reaches ToolTipHandler through the tooltip class.
void startTimer(std::uint32_t ms) {
    if (!ToolTip.timerWindow || !plat::IsWindow(ToolTip.timerWindow))
        ToolTip.timerWindow = plat::CreateWindow(TOOLTIP_CLASS, "", plat::WS_POPUP, 0, 0, 0, 0, 0, 0);
    plat::SetTimer(ToolTip.timerWindow, TOOLTIP_TIMER_ID, ms);
    ToolTip.timer = ms;
}

void popUp() {
    plat::Hwnd ownerHandle = handleOf(ToolTip.owner);
    plat::Point cursor{};
    plat::GetCursorPos(&cursor);
    plat::Point client = cursor;
    plat::ScreenToClient(ownerHandle, &client);
    // Finds the visible, enabled child under the pointer; the popup appears only if it is still
    // the child recorded by ShowKBTToolTip.
    plat::Hwnd under = plat::ChildWindowFromPointEx(ownerHandle, client, plat::CWP_SKIPINVISIBLE | plat::CWP_SKIPDISABLED);
    if (!ToolTip.text || under != ToolTip.target) return;  // the mouse has moved on
    if (!ToolTip.text->font) ToolTip.text->font = &DefaultWinFont;
    plat::Hfont font = WinFontHandle(ToolTip.text->font);
    if (!font) FatalError("ShowKBTToolTip() - ToolTip font not initialised by 'AddWinFont()'.");
    plat::Hdc hdc = plat::GetDC(ownerHandle);
    if (!hdc) FatalError("ShowKBTToolTip() - Unable to get device context for tooltip");
    plat::Hgdiobj previous = plat::SelectObject(hdc, static_cast<plat::Hgdiobj>(font));
    int length = static_cast<int>(std::strlen(ToolTip.text->text));
    plat::Size size = plat::GetTextExtent(hdc, ToolTip.text->text, length);
    plat::SelectObject(hdc, previous);
    plat::ReleaseDC(ownerHandle, hdc);
    // The padding of 4 at each side and 2 above and below matches the TextOut at (4, 2) in
    // ToolTipHandler; text measuring 52 by 14 gives a 60 by 18 popup.
    int width = size.cx + 8;
    int height = size.cy + 4;
    // Half a cursor (32 pixels) below the pointer.
    int x = std::max(cursor.x, 0);
    int y = std::max(cursor.y + 16, 0);
    // Keeps the popup on the desktop: with a desktop 640 wide and a popup 60 wide, a cursor at x
    // 600 gives x = 580.
    if (x + width > plat::DESKTOP_WIDTH) x = plat::DESKTOP_WIDTH - size.cx - 8;
    if (y + height > plat::DESKTOP_HEIGHT) y = plat::DESKTOP_HEIGHT - height;
    // No-activate and topmost keep the focus with the owner while the popup sits above it.
    ToolTip.window = plat::CreateWindowEx(plat::WS_EX_NOACTIVATE | plat::WS_EX_TOPMOST, TOOLTIP_CLASS, "",
                                          plat::WS_POPUP | plat::WS_BORDER, x, y, width, height, ownerHandle, 0);
    if (!ToolTip.window) FatalError("ShowKBTToolTips() - Window creation failed.");
    plat::ShowWindow(ToolTip.window, plat::SW_SHOWNOACTIVATE);
    ToolTip.showing = true;
}

void serveShow(WindowRequest* block, std::uint32_t) {
    // The delay is chosen before the state below is cleared, so a tooltip on screen or one hidden
    // in the last 175 ms gives the quick delay.
    std::uint32_t delay = (ToolTip.showing || ToolTip.recentlyHidden) ? TOOLTIP_QUICK_DELAY_MS : TOOLTIP_DELAY_MS;
    if (ToolTip.timer.load()) {
        stopTimer();
        ToolTip.recentlyHidden = false;
    }
    if (ToolTip.showing) {
        // A new tooltip replaces the one on screen without the recently-hidden period.
        plat::Hwnd window = ToolTip.window;
        ToolTip.window = 0;
        if (window) plat::DestroyWindow(window);
        ToolTip.showing = false;
    }
    startTimer(delay);
    CompleteWindowRequest(block);
}

void serveHide(WindowRequest* block, std::uint32_t) {
    HideToolTip();
    CompleteWindowRequest(block);
}

void serveHelp(WindowRequest* block, std::uint32_t) {
    auto* help = reinterpret_cast<HelpBlock*>(block);
    if (helpFile[0]) {
        const char* title = help->window && help->window->title ? help->window->title : "";
        GuiTrace("Context help %u from %s in %s", help->context, helpFile, title);
    }
    CompleteWindowRequest(block);
}

}  // namespace

void RegisterToolTipClass() {
    plat::WindowClass toolTipClass;
    toolTipClass.name = TOOLTIP_CLASS;
    toolTipClass.proc = ToolTipHandler;
    toolTipClass.style = plat::CS_HREDRAW | plat::CS_VREDRAW | plat::CS_OWNDC | plat::CS_SAVEBITS | plat::CS_BYTEALIGNCLIENT;
    toolTipClass.background = plat::rgb(255, 255, 255);
    // A failed registration still counts when the class already exists.
    if (plat::RegisterClass(toolTipClass)) ToolTipsActive = 1;
    else if (plat::WindowClass existing; plat::GetClassInfo(TOOLTIP_CLASS, &existing))
        ToolTipsActive = 1;  // registered by an earlier start
}

void ShowKBTToolTip(WinfoTooltip* text, GuiWindow* window) {
    if (!text) return;
    if (!ToolTipsActive) FatalError("ShowKBTToolTip() - Tooltips have not been initialised.");
    ToolTip.owner = window;
    // Recorded before the request, so popUp can later check that the cursor is still over the same
    // child.
    ToolTip.target = LastToolTipChild;
    ToolTip.text = text;
    ShowBlock block{};
    RunWindowRequestAnyThread(WindowRequestKind(KBT_SHOWKBTTOOLTIP), 0, &block.request);
}

void HideKBTToolTip() {
    if (!ToolTipsActive) return;
    // Skips the blocking request when the window thread has nothing to hide.
    if (!ToolTip.showing.load() && !ToolTip.timer.load()) return;
    WindowRequest block{};
    RunWindowRequestAnyThread(WindowRequestKind(KBT_HIDEKBTTOOLTIP), 0, &block);
}

void HideToolTip() {
    ToolTip.owner = nullptr;
    // The recently-hidden period starts only when a timer was running, so a hide from
    // ToolTipTimerExpired, which has already stopped it, skips that period.
    if (ToolTip.timer.load()) {
        stopTimer();
        ToolTip.recentlyHidden = true;
        startTimer(TOOLTIP_RECENT_MS);
    }
    plat::Hwnd window = ToolTip.window;
    ToolTip.window = 0;
    ToolTip.text = nullptr;
    if (window) plat::DestroyWindow(window);
    ToolTip.showing = false;
}

void ToolTipTimerExpired() {
    stopTimer();
    // On expiry, a recently-hidden period ends silently, a shown tooltip's display time ends with
    // a hide, and otherwise the delay ends with the popup.
    if (ToolTip.recentlyHidden) {
        ToolTip.recentlyHidden = false;
        return;
    }
    if (ToolTip.showing) {
        HideToolTip();  // its 3000 ms on screen are over
        return;
    }
    if (ToolTip.owner) {
        popUp();
        // When popUp returned without showing because the mouse moved on, no timer is left
        // running.
        if (ToolTip.showing) startTimer(TOOLTIP_SHOW_MS);
    }
}

plat::LRESULT ToolTipHandler(plat::Hwnd window, unsigned message, plat::WPARAM wParam, plat::LPARAM lParam) {
    // Only the timer window's own timer id counts as expiry.
    if (message == plat::WM_TIMER && window == ToolTip.timerWindow && wParam == TOOLTIP_TIMER_ID) {
        ToolTipTimerExpired();
        return 0;
    }
    if (ToolTip.text && window == ToolTip.window) {
        if (message == plat::WM_PAINT) {
            plat::PaintStruct paint;
            plat::Hdc hdc = plat::BeginPaint(window, &paint);
            if (!hdc) FatalError("ToolTipHandler() - Unable to get window's DC.");
            plat::SetBkMode(hdc, plat::TRANSPARENT);
            plat::SetTextColor(hdc, plat::rgb(0, 0, 0));
            plat::Hfont font = WinFontHandle(ToolTip.text->font ? ToolTip.text->font : &DefaultWinFont);
            plat::Hgdiobj previous = font ? plat::SelectObject(hdc, static_cast<plat::Hgdiobj>(font)) : 0;
            if (!plat::TextOut(hdc, 4, 2, ToolTip.text->text, static_cast<int>(std::strlen(ToolTip.text->text))))
                FatalError("Unable to output text.");
            if (previous) plat::SelectObject(hdc, previous);
            plat::EndPaint(window, &paint);
            return 0;
        }
        // The cursor reaching the popup hides it.
        if (message == plat::WM_SETCURSOR) {
            if (ToolTip.showing) HideToolTip();
            return 0;
        }
    }
    return plat::DefWindowProc(window, message, wParam, lParam);
}

void SetHelpFile(const char* path, const std::uint32_t* contexts) {
    // A null path stores an empty name, and longer paths are cut to 255 characters.
    std::snprintf(helpFile, sizeof helpFile, "%s", path ? path : "");
    helpContexts = contexts;
}

const char* GetHelpFile() { return helpFile; }

void DisplayContextHelp(std::uint32_t context, GuiWindow* window) {
    HelpBlock block{};
    block.context = context;
    block.window = window;
    RunWindowRequestAnyThread(WindowRequestKind(KBT_DISPCONTEXTHELP), 0, &block.request);
}

void InstallToolTipRequests() {
    SetWindowRequestHandler(WindowRequestKind(KBT_SHOWKBTTOOLTIP), serveShow);
    SetWindowRequestHandler(WindowRequestKind(KBT_HIDEKBTTOOLTIP), serveHide);
    SetWindowRequestHandler(WindowRequestKind(KBT_DISPCONTEXTHELP), serveHelp);
}

void ResetToolTips() {
    // Each window is destroyed only if it is still valid, and every field then returns to its
    // starting value.
    if (ToolTip.window && plat::IsWindow(ToolTip.window)) plat::DestroyWindow(ToolTip.window);
    if (ToolTip.timerWindow && plat::IsWindow(ToolTip.timerWindow)) plat::DestroyWindow(ToolTip.timerWindow);
    ToolTip.text = nullptr;
    ToolTip.owner = nullptr;
    ToolTip.target = 0;
    ToolTip.window = 0;
    ToolTip.timerWindow = 0;
    ToolTip.showing = false;
    ToolTip.recentlyHidden = false;
    ToolTip.timer = 0;
    helpFile[0] = '\0';
    helpContexts = nullptr;
}
