// PENDING: the interface services that the launcher, the game main and the
// main loop call, under their owners' names, until the front-end issues build
// them: the loading picture, the in-flight interface step, the current
// screen and window, the background window, the main menu's close, the
// debrief and the message box of the screens. Each does nothing; the
// interface's current window code and the last message's text are kept.
#pragma once

#include <cstdint>

// The interface's current window: 0x3d the flight window, 0x34 the in-flight map.
extern std::uint8_t CurrentGuiWindowCode;
constexpr std::uint8_t GUI_FLIGHT_WINDOW = 0x3d;
constexpr std::uint8_t GUI_GAME_MAP_WINDOW = 0x34;
// Set when the main menu is closed for a flight.
extern std::uint8_t MainMenuClosed;
constexpr int SCREEN_DEBRIEF = 43;

void LoadIff256Picture(const char* name);
// One step of the interface with the flight's word count and list.
void UpdateFrontEnd(int count, char** words);
void SetCurrentScreen(int screen);
void HideBackgroundWindow();
void CloseMainMenu();
void ShowDebrief();
// Reveals the debrief window.
void RevealDebriefWindow();
// The stand-in keeps the last message's text.
extern char LastGuiMessage[80];
void ShowGuiMessage(const char* text);
void ShowLoadingPicture();
