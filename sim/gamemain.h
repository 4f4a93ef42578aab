// The level life cycle: every flight, whatever screen starts it, goes through
// LaunchGame and GameMain, which set the level up (SetupLevel), load the
// mission into the world stores, run the level (PlayLevel and the main loop)
// and hand control back to a front-end screen.
#pragma once

#include <cstdint>

// The main window's full-screen flight window, which start-up owns (it sits
// above the game's libraries): start-up fills these; null entries are skipped
// (tests and headless runs without a window thread).
struct GameWindowHooks {
    void (*enterFast3DWindow)() = nullptr;
    void (*exitFast3DWindow)() = nullptr;
    std::uint8_t (*isFast3DWindow)() = nullptr;
    void (*prepareExitFast3DWindow)() = nullptr;
    void (*showCursor)(int shown) = nullptr;
    // Asks the window thread for a 3D screen mode (1, 2, 6 or 7).
    void (*setScreenMode)(int mode) = nullptr;
};
extern GameWindowHooks FlightWindow;

// Runs one flight from the front end and returns when it is over; returns at
// once while a flight runs (the launch guard).
void LaunchGame(int count, char** words);
void GameMain(int count, char** words);
void PlayLevel(int count, char** words);
// Prepares the renderer and the world for the level below the path.
void SetupLevel(const char* levelPath);

// The renderer's detail flags set from the options' detail setting.
extern std::uint32_t RenderDetailFlags;
constexpr std::uint32_t DETAIL_FLAG_04 = 0x04;
constexpr std::uint32_t DETAIL_FLAG_40 = 0x40;
// The game's current and saved REZ values.
extern std::uint8_t GameRez;
extern std::uint8_t SavedGameRez;
// The options' detail setting 0-2 that SetupLevel reads.
extern std::uint8_t DetailSetting;
