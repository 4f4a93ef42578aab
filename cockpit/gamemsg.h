// The texts over the flight screen apart from the HUD and the MFDs: the one
// game message line any subsystem posts (SetGameMessage), the network
// players' messages, the clock after a time skip, the radio menu's list, the
// padlock identification lines and the status indicators with the mission
// clock; and the in-flight menu that ends a mission. The status-text pass of
// the main loop draws them once a frame (DrawCockpitTexts); the level set-up
// resets them (ResetCockpitMessages). Texts go through GamePrintf and
// GamePrintfAt (render/gameprint.h).
#pragma once

#include <cstdint>

// The game message: 79 characters and the end, position type (0 left,
// 1 right, 2 centred), y of the 200-line layout, game ticks left.
constexpr int GAME_MESSAGE_SIZE = 80;
struct GameMessageRecord {
    char text[GAME_MESSAGE_SIZE];
    std::int16_t position;
    std::int16_t y;
    std::int16_t timer;
};
extern GameMessageRecord GameMessage;
// Game ticks a network player's message shows (5.6 s).
constexpr std::int16_t NET_MESSAGE_TICKS = 280;
// Game ticks left to show the clock; the time skip sets GAME_CLOCK_TICKS.
constexpr std::uint8_t GAME_CLOCK_TICKS = 220;
extern std::uint8_t GameClockCounter;
// Game ticks modulo 60; a blinking indicator shows while it is below its
// threshold.
extern std::int16_t IndicatorBlink;
// Calls of the mission clock, for its " T" blink (10 of every 21 calls).
extern std::int16_t MissionClockBlink;
// Ticks "Your Plane Has Been Repaired" still shows (from the arcade
// scoring's repair flag, PlayerTally.repaired, which the notice clears).
extern std::int16_t RepairNoticeTimer;

// Copies the text (cut to 79 characters), sets the timer to seconds x 50
// ticks and keeps the position type and y. A type other than 0-2 is fatal
// "Unreconised text position in SetGameMessage".
void SetGameMessage(const char* text, int position, int y, int seconds);
// The network player of the comms id (none: nothing) shows the text (cut to
// its field) for 280 ticks; logged to a running flight recording in the
// colour of the player's team.
void SetNetPlayerMessage(std::int32_t commsId, const char* text);
// The level set-up: no game message, clock, repair notice or network
// message; the blink counters at 0.
void ResetCockpitMessages();

// Once a frame: the radio menu's list while it is open, the clock while its
// counter runs, the network messages, the game message, and (unless the smart
// view runs or the in-flight or AWACS map is up) the padlock lines and the
// indicators.
void DrawCockpitTexts();
void DrawGameClock();
void DrawNetPlayerMessages();
void DrawGameMessage();
void DrawPadlockInfo();
void DrawStatusIndicators();
void DrawMissionClock();

// The in-flight menu: "E - END MISSION" (key 0x12) and "C - CANCEL MENU"
// (0x2E).
struct InFlightMenuEntry {
    const char* text;
    std::uint16_t key;
    std::uint16_t spare;
};
struct InFlightMenuTable {
    std::int16_t count;
    const InFlightMenuEntry* entries;
};
extern const InFlightMenuTable InFlightMenu;
// Shows the menu and waits for a key: Esc or C gives 0 (cancel), E gives 3
// (end the mission); other keys are ignored. Over the flight recorder's
// viewer it draws into the viewer's bitmap; under the 3D card's renderer the
// screen is saved before and restored after the wait.
int RunInFlightMenu();
int ShowInFlightMenu();
// The box (from the longest entry and the count, in the 320 x 200 layout,
// scaled to the screen) in colour 12 and the entries in colour 254.
void DrawMenuBox(const InFlightMenuTable& menu);
// One step of the menu's wait: presents the frame and lets the front end
// process its events (tests replace it to feed keys). A close request of the
// program (SIGINT, SIGTERM, the window) ends the wait as "end mission".
extern void (*InFlightMenuIdle)();
