// The main menu: picture areas laid out by the menu definition file and drawn
// into the bitmap region that fills the full-screen background window (id 18);
// the mouse lights an area, a click carries out its item. The same window
// shows the full-screen pictures: the loading picture and the quit picture.
// Game thread.
#pragma once

#include <cstdint>

#include "gui/bitmaps.h"

struct GuiEvent;
struct GuiWindow;
struct Wint;

constexpr int MAIN_MENU_PATH_CHARS = 128;
constexpr int MAIN_MENU_HOT_REGIONS = 12;
// Most areas NUM_ACTIVE_AREAS may ask for; more is the reader's fatal.
constexpr int MAIN_MENU_MAX_AREAS = 1000;
constexpr int MAIN_MENU_AREA_SPACING = 150;  // slide-in: pixels between areas
constexpr int MAIN_MENU_SLIDE_STEP = 64;     // slide-in: pixels a step
constexpr int MAIN_MENU_SLIDE_TICKS = 2;     // slide-in: ticks between steps

// Item ids of the menu's areas.
enum MainMenuItem : std::int32_t {
    ITEM_CAMPAIGN = 2, ITEM_SIMULATOR = 3, ITEM_ARCADE = 4, ITEM_MULTI_PLAY = 5, ITEM_TOUR = 6, ITEM_DEMO = 7,
    ITEM_OPTIONS = 8, ITEM_HELP = 9, ITEM_EXIT = 10, ITEM_ACMI = 11, ITEM_CREDITS = 12, ITEM_CUSTOM = 14,
};

struct MainMenuArea {
    std::int32_t itemId = 0;
    char picture[MAIN_MENU_PATH_CHARS] = {};  // empty: no picture
    char glow[MAIN_MENU_PATH_CHARS] = {};     // empty: no glow picture
    std::uint8_t* pixels = nullptr;           // pool blocks while the menu is built
    std::uint8_t* glowPixels = nullptr;
    std::int32_t x = 0, y = 0, w = 0, h = 0;  // hot rectangle; the picture is drawn at (x, y)
    std::int32_t sourceX = 0, sourceY = 0, sourceW = 0, sourceH = 0;
    std::int32_t glowX = 0, glowY = 0, glowW = 0, glowH = 0;
    std::uint8_t menuBar = 0;
};

struct MainMenuState {
    char background[MAIN_MENU_PATH_CHARS] = {};
    std::int32_t backgroundX = 0, backgroundY = 0, backgroundW = 0, backgroundH = 0;
    std::uint8_t* backgroundPixels = nullptr;
    std::uint8_t* backgroundPalette = nullptr;  // 768 bytes, 8 bits a gun
    char menuBar[MAIN_MENU_PATH_CHARS] = {};
    std::int32_t menuBarX = 0, menuBarY = 0, menuBarW = 0, menuBarH = 0;
    std::uint8_t* menuBarPixels = nullptr;
    MainMenuArea* areas = nullptr;
    std::int32_t capacity = 0;
    std::int32_t count = 0;
    std::int32_t highlighted = -1;
    std::uint8_t slidePending = 1;
    std::int32_t slideOffset = 0;
    std::uint32_t lastSlideTick = 0;
    BitmapRegion* region = nullptr;
    std::uint8_t backgroundAttached = 0;
    std::uint8_t backgroundShown = 0;
};
extern MainMenuState MainMenu;
// Pictures loaded and background attached.
extern std::uint8_t MainMenuBuilt;

// The background window (id 18), its region (gadget 0) and its hidden button (gadget 1).
extern GuiWindow BackgroundWindow;
extern BitmapRegion BackgroundRegion;
GuiWindow* BackgroundWindowRecord();

void ReadMainMenuFile(const char* fileName, BitmapRegion* region);
void CreateBackgroundWindow();
void ShowBackgroundWindow();
void HideBackgroundWindow();
void OpenMainMenu();
void CloseMainMenu();
void MainMenuFrame();
int BackgroundEvent(GuiEvent* event);
std::int32_t BackgroundGetGagetId(const char* name);
void LoadIff256Picture(const char* name);
void ShowQuitScreen();
// Clears the background region to colour 0 and shows it.
void ClearBackgroundPicture();
// The DEMO and ARCADE items: game mode 2, the menu closed, the demonstration
// flown, the menu opened again.
void MainMenuDemonstration();
void DrawMainMenu();
// One slide step; true when the slide has ended.
bool SlideInMainMenu();
void MainMenuAreaHit(GuiWindow* window, BitmapRegion* region, Wint* hot);
// Forgets the definition and the menu state (tests).
void ResetMainMenu();
