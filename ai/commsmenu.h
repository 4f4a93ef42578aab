// The player's radio comms menu: the menus of radio calls shown in the
// cockpit while flying, the keys that open them and pick a line, and what
// each line sends. A line opens a sub-menu or sends one radio message and
// closes the menu. Lines are listed by the player's place in the flight (a
// wingman sees no leader's orders) and greyed when the call cannot apply
// (no AWACS, no partner, on the ground, no tanker, no target); a greyed line,
// or a line past the shown list, runs nothing.
#pragma once

#include <cstdint>

constexpr int COMMS_ITEMS = 128;
constexpr int COMMS_SHOWN_LINES = 12;
constexpr int COMMS_MENU_TICKS = 275;

// CommsMenuShown: 0 none; 1-4 the numbered (frequency) menus;
// COMMS_MENU_EMCON and COMMS_MENU_JETTISON the two menus EMCON 1 still
// allows; COMMS_MENU_DEFAULT any other menu.
constexpr std::uint8_t COMMS_MENU_EMCON = 5;
constexpr std::uint8_t COMMS_MENU_JETTISON = 6;
constexpr std::uint8_t COMMS_MENU_DEFAULT = 7;
extern std::uint8_t CommsMenuShown;
// Set by the player's engage orders to the player's flight (and cleared by the
// disengage, formation and abort calls): 0 until then, so the player's
// wingmen take up no fight on their own (the plane AI reads it).
extern std::uint8_t PlayerFlightEngaged;
// The chosen line of the shown list (0 the first); -1 none.
extern int CommsMenuChoice;

struct CommsMenuLine {
    const char* text;
    std::uint8_t item;    // 1-128
    std::uint8_t greyed;  // 1: cannot be run
};
extern CommsMenuLine CommsMenuList[COMMS_SHOWN_LINES];
extern int CommsMenuLineCount;
extern std::uint8_t CommsMenuTitle;  // the current menu's title item; 0 none
extern int CommsMenuTimer;           // ticks until the shown menu closes

// The item's text ("..." .. "FREQUENCY 4 COMMANDS"); "" outside 1-128.
const char* GetCommsItemText(int item);
enum CommsItemState : std::uint8_t { COMMS_ITEM_HIDDEN = 0, COMMS_ITEM_ENABLED = 1, COMMS_ITEM_GREYED = 2 };
CommsItemState GetCommsItemState(int item);

// Numbered menu n (1-4) becomes current and is shown for 275 ticks.
void OpenCommsMenu(int n);
// The general menu when none is shown, then shown for 275 ticks.
void ShowCommsMenu();
void CloseCommsMenu();
// The EMCON and the jettison keys: only while flying; close a shown menu,
// else show theirs.
void ShowEmconMenu();
void ShowJettisonMenu();
// Runs the chosen line of the shown list.
void RunCommsMenuLine();
// Fills the shown list from the current menu; the chosen line becomes -1.
void BuildCommsMenuList();
// Per frame: the timer loses the frame's ticks; below 0 the menu closes.
void UpdateCommsMenuTimer();
// At each mission start: hidden, timer 0, numbered menu 1 current, the
// player's flight not engaged.
void ResetCommsMenu();
