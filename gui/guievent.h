// Interface events: what happens to the interface's windows and controls,
// turned by the window thread into small records queued in a ring of 20; the
// front end's loop on the game thread takes the oldest, hands it to the
// screen that owns its window, and drops it.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/window.h"

struct GuiWindow;

struct GuiEvent {
    std::uint8_t kind = 0;
    std::int32_t a = 0;  // as a rule the slot of the control or window
    std::int32_t b = 0;  // as a rule the gadget id (window id for window events)
    std::int32_t c = 0;  // the kind's value
    GuiWindow* window = nullptr;  // dispatched by this window's id; null: dropped
};

constexpr std::uint8_t DM_ERASEBACKGROUND = 0;
constexpr std::uint8_t DM_PAINT = 1;
constexpr std::uint8_t DM_BUTTONPRESSED = 2;
constexpr std::uint8_t DM_LBUTTONDOWN = 3;
constexpr std::uint8_t DM_RBUTTONDOWN = 4;
constexpr std::uint8_t DM_LBUTTONUP = 5;
constexpr std::uint8_t DM_RBUTTONUP = 6;
constexpr std::uint8_t DM_LBUTTONDBLCLK = 7;
constexpr std::uint8_t DM_RBUTTONDBLCLK = 8;
constexpr std::uint8_t DM_SB_LINEUP = 9;
constexpr std::uint8_t DM_SB_LINEDOWN = 10;
constexpr std::uint8_t DM_SB_THUMBTRACK = 11;
constexpr std::uint8_t DM_SB_THUMBPOSITION = 12;
constexpr std::uint8_t DM_SB_PAGEUP = 13;
constexpr std::uint8_t DM_SB_PAGEDOWN = 14;
constexpr std::uint8_t DM_SB_TOP = 15;
constexpr std::uint8_t DM_SB_BOTTOM = 16;
constexpr std::uint8_t DM_TB_BOTTOM = 17;
constexpr std::uint8_t DM_TB_ENDTRACK = 18;
constexpr std::uint8_t DM_TB_LINEDOWN = 19;
constexpr std::uint8_t DM_TB_LINEUP = 20;
constexpr std::uint8_t DM_TB_PAGEDOWN = 21;
constexpr std::uint8_t DM_TB_PAGEUP = 22;
constexpr std::uint8_t DM_TB_THUMBPOSITION = 23;
constexpr std::uint8_t DM_TB_THUMBTRACK = 24;
constexpr std::uint8_t DM_TB_TOP = 25;
constexpr std::uint8_t DM_SPINMOVE = 26;
constexpr std::uint8_t DM_LBN_SELCHANGE = 27;
constexpr std::uint8_t DM_LBN_DBLCLK = 28;
constexpr std::uint8_t DM_CBN_SELCHANGE = 29;
constexpr std::uint8_t DM_TREESELCHANGE = 30;
constexpr std::uint8_t DM_MENUSELECTION = 31;
constexpr std::uint8_t DM_MENUCHECK = 32;
constexpr std::uint8_t DM_WINDOWCLOSED = 33;
constexpr std::uint8_t DM_SYSCOLOURCHANGE = 34;
constexpr std::uint8_t DM_STARTLISTDRAG = 35;
constexpr std::uint8_t DM_ENDLISTDRAG = 36;
constexpr std::uint8_t DM_TREESTARTDRAG = 37;
constexpr std::uint8_t DM_TREEDROP = 38;
constexpr std::uint8_t DM_OD_BUTT_PRESSED = 39;
constexpr std::uint8_t DM_EXTOOLTIPHIT = 40;
constexpr std::uint8_t DM_KEYFOCUSLOST = 41;
constexpr std::uint8_t DM_CARRIAGE_RETURN = 42;

constexpr int GUI_EVENT_RING = 20;
// DM_LBUTTONDOWN's b: always 55, where the other mouse kinds carry the window id.
constexpr std::int32_t LBUTTONDOWN_TAG = 55;

// The ring; the count is peeked without the lock.
struct GuiEventRing {
    GuiEvent slots[GUI_EVENT_RING];
    std::atomic<int> count{0};
    int readIndex = 0;
    int writeIndex = 0;
};
extern GuiEventRing EventRing;

// Window thread: 1 when queued, 0 when the ring was full (the event is dropped).
int PushGuiEvent(const GuiEvent* event);
// Game thread: the oldest event, or null; valid until DropGuiEvent.
GuiEvent* PeekGuiEvent();
void DropGuiEvent();
void FlushGuiEvents();
// Empties the ring and (re)creates its mutex (the interface start).
void ResetGuiEventRing();

// Producers (window thread), called by the interface window procedure.
void DispatchButton(plat::Hwnd control, int typeCode, int slot);
void GuiCommandEvent(plat::WPARAM wParam, plat::LPARAM lParam);
void GuiScrollEvent(plat::WPARAM wParam, plat::LPARAM lParam);
// message: WM_LBUTTONDOWN .. WM_RBUTTONDBLCLK; keys: the message's key-state word.
void GuiMouseButtonEvent(plat::Hwnd window, unsigned message, plat::WPARAM keys);
void GuiCloseEvent(plat::Hwnd window);
