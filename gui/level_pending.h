// PENDING: the interface services that the launcher, the game main and the
// main loop call, under their owners' names, until the front-end issues build
// them: the debrief. Each does
// nothing. The front end's step, the current screen, the background window,
// the main menu and the screens' message box (ShowGuiMessage) are in
// gui/frontloop.h, gui/mainmenu.h and gui/msgbox.h.
#pragma once

#include <cstdint>

#include "gui/frontloop.h"
#include "gui/mainmenu.h"
#include "gui/msgbox.h"

// The current screen (the window id of the screen shown): 0x3d none (the
// flight window), 0x34 the in-flight map.
extern std::uint8_t CurrentGuiWindowCode;
constexpr std::uint8_t GUI_FLIGHT_WINDOW = 0x3d;
constexpr std::uint8_t GUI_GAME_MAP_WINDOW = 0x34;
// Set when the main menu is closed for a flight.
extern std::uint8_t MainMenuClosed;
constexpr int SCREEN_DEBRIEF = 43;

void ShowDebrief();
// Reveals the debrief window.
void RevealDebriefWindow();
