// Tooltips and context help. The window procedure finds the gadget under the
// cursor and queues DM_EXTOOLTIPHIT; the screen's UpdateGadgetToolTip asks
// ShowKBTToolTip to show the gadget's text. On the window thread a timer
// waits 1000 ms (500 ms when a tooltip is up or went away within 175 ms), a
// popup shows the text for 3000 ms unless the mouse has moved on, and hiding
// starts the 175 ms recently-hidden period.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/window.h"

struct GuiWindow;
struct WinfoTooltip;
struct WindowRequest;

constexpr std::uint32_t TOOLTIP_DELAY_MS = 1000;
constexpr std::uint32_t TOOLTIP_QUICK_DELAY_MS = 500;
constexpr std::uint32_t TOOLTIP_SHOW_MS = 3000;
constexpr std::uint32_t TOOLTIP_RECENT_MS = 175;
constexpr const char* TOOLTIP_CLASS = "tool_tip_class";

struct ToolTipStateRecord {
    WinfoTooltip* text = nullptr;  // the requested text
    GuiWindow* owner = nullptr;
    plat::Hwnd target = 0;         // the child under the cursor when it was asked for
    plat::Hwnd window = 0;         // the popup, or 0
    plat::Hwnd timerWindow = 0;    // receives the timer (window thread's)
    std::atomic<bool> showing{false};
    bool recentlyHidden = false;
    // The running timer's interval in ms, 0 for none; read by HideKBTToolTip on the game thread.
    std::atomic<std::uint32_t> timer{0};
};
extern ToolTipStateRecord ToolTip;

// Registers "tool_tip_class"; marks tooltips initialised (ToolTipsActive).
void RegisterToolTipClass();
// Game thread. Null text: nothing. Fatal "ShowKBTToolTip() - Tooltips have not
// been initialised." before RegisterToolTipClass.
void ShowKBTToolTip(WinfoTooltip* text, GuiWindow* window);
// Game thread: requests the hide when a tooltip shows or a timer runs.
void HideKBTToolTip();
// Window thread.
void HideToolTip();
// Window thread: what the timer's expiry does (the tooltip window class's WM_TIMER).
void ToolTipTimerExpired();
plat::LRESULT ToolTipHandler(plat::Hwnd window, unsigned message, plat::WPARAM wParam, plat::LPARAM lParam);

// Context help: the help file and its context-id table.
void SetHelpFile(const char* path, const std::uint32_t* contexts);
// Requests the help page; no help viewer exists, so the request is traced
// ("Context help %u from %s") and nothing is shown.
void DisplayContextHelp(std::uint32_t context, GuiWindow* window);
const char* GetHelpFile();

void InstallToolTipRequests();
// Forgets the tooltip state and help (tests).
void ResetToolTips();
