// Owner-drawn buttons: "BUTTON" children the interface paints from two
// description bitmaps (on in state 1, off in state 0) with a caption in one of
// two colours. Kind 10 pushes (on while held, an event when clicked); kind 17
// toggles at each click; toggles may share an exclusion group in which at
// most one member is on. Registration and groups on the game thread; painting,
// clicks and focus on the window thread.
#pragma once

#include <cstdint>

#include "platform/window.h"

struct GuiWindow;
struct WinFont;

constexpr int OWNERDRAW_SLOTS = 500;
constexpr int EXCLUSION_GROUPS = 150;
constexpr int EXCLUSION_MEMBERS = 150;
constexpr int OWNERDRAW_PUSH = 10;
constexpr int OWNERDRAW_TOGGLE = 17;

struct OwnerDrawRecord {
    std::int32_t gadgetId = 0;
    std::int32_t x = 0, y = 0, width = 0, height = 0;
    std::int32_t onBitmap = -1;   // DIB slots
    std::int32_t offBitmap = -1;
    std::uint8_t state = 0;       // written on the window thread
    char text[128] = {};
    char onText[128] = {};
    WinFont* font = nullptr;      // none: the device's font
    std::uint8_t onColour[3] = {};
    std::uint8_t offColour[3] = {};
    std::int32_t slot = -1;
};

struct OwnerDrawSlot {
    OwnerDrawRecord* record = nullptr;
    GuiWindow* window = nullptr;
    plat::Hwnd parent = 0;
    plat::Hwnd hwnd = 0;
    std::int32_t group = -1;
    std::int32_t kind = 0;
};

// Registers the record (state 0) and, for kinds 10 and 17, creates the button.
void AddOwnerDrawButton(OwnerDrawRecord* record, GuiWindow* window, int kind);
void DeleteOwnerDrawButton(OwnerDrawRecord* record);
void SetOwnerDrawState(OwnerDrawRecord* record, int state);
void SetOwnerDrawDialogId(OwnerDrawRecord* record, int controlId);
int NewExclusionGroup();
void AddToExclusionGroup(OwnerDrawRecord* record, int group);
void DeleteExclusionGroup(int group);
// Fatal "GetOwnerDrawHwnd() : Invalid id %d" outside 0..499.
plat::Hwnd GetOwnerDrawHwnd(int slot);
// The slot of the registered button with the handle (-1 none) and its window.
int FindOwnerDrawByHwnd(plat::Hwnd handle, GuiWindow** owner);
const OwnerDrawSlot* OwnerDrawSlotAt(int slot);
// The slot carrying the keyboard highlight, or -1.
int OwnerDrawHighlight();

// Window thread.
void PaintOwnerDrawButton(int slot, plat::Hdc hdc);
void DrawOwnerDrawItem(plat::LPARAM item, plat::WPARAM control);
void MeasureOwnerDrawItem(plat::LPARAM measure, plat::WPARAM control);
void DispatchOwnerDrawMessage(plat::Hwnd handle, int slot, int notification);
void DeleteWindowOwnerDraws(GuiWindow* window);

void InstallOwnerDrawRequests();
// Empties the slots, groups and members (BeginGui and the registry reset).
void ResetOwnerDraws();
