// The front end's life on the game thread: its flags and clock, the step that
// hands each interface event to the screen owning its window and runs the
// current screen's per-frame work, the build of every screen, the screen
// switch with the title bar, and the desktop size check.
#pragma once

#include <atomic>
#include <cstdint>

struct GuiEvent;
struct BitmapFont;

// The current screen is CurrentGuiWindowCode (gui/level_pending.h); 61: none,
// every event is dropped unhandled.
constexpr std::uint8_t SCREEN_NONE = 61;
constexpr std::uint8_t SCREEN_MAIN_MENU = 12;
constexpr int SCREEN_IDS = 60;  // ids 0..59 have rows in the dispatch tables

// Quit requested (set by QuitFrontEnd from either thread), front end built.
extern std::atomic<std::uint8_t> FrontEndQuit;
extern std::uint8_t FrontEndBuilt;
// The front-end clock: last reading and frame time, in 20 ms ticks.
extern std::uint32_t FrontEndLastTick;
extern std::uint32_t FrontEndFrameTicks;
// The argument pair the loop passes to the simulator screen's handler.
extern int FrontEndWordCount;
extern char** FrontEndWords;

// The interface's three bitmap fonts: "helvetic", "TOPAZPRO", "univers" at 20.
extern BitmapFont* GuiBitmapFonts[3];

// Event handlers by window id (null: not handled) and per-frame work by current
// screen (null: none). A screen's module fills its rows when it is built.
// An event handler's result is the step's result only for the title bar (17)
// and the login (22).
using GuiEventHandler = int (*)(GuiEvent* event);
using ScreenFrameFn = void (*)();
extern GuiEventHandler GuiEventHandlers[SCREEN_IDS];
extern ScreenFrameFn ScreenFrames[SCREEN_IDS];
// The simulator screen's handler takes the argument pair as well.
extern int (*SimulatorEventHandler)(GuiEvent* event, int count, char** words);
// Per-frame work of the front end's frame mode (0-5; 1 the AWACS map's
// work); null rows do nothing. The mode is a byte of its own, not the
// planner's sub-screen.
extern ScreenFrameFn PlannerModeFrames[6];
extern std::uint8_t FrontEndFrameMode;

// Reads the tick clock; a gap over 100 ticks counts as 100.
void FrontEndTick();
// One step: nonzero to leave the front end.
std::uint8_t UpdateFrontEnd(int count, char** words);
// The close hook and the quit action: the first call stops the CD music; a
// sleep of the front end going on ends.
void QuitFrontEnd();
// Records the current screen; for 12 hides the title bar, else shows the
// screen's title in it.
void SetCurrentScreen(int screen);
// The title bar's text (shown at once when the bar is built).
void ShowTitleBar(const char* text);
// Between two steps of the loop: plays the input script's frame, turns
// SIGINT and SIGTERM into the display's close, sleeps one tick, and then
// finishes the first build unless a quit was asked for.
void FrontEndIdle();
constexpr const char* DESKTOP_SIZE_MESSAGE =
    "This program requires an 800x600 display resolution but was unable to obtain it.\nPlease use the display "
    "settings control panel to make 800x600 available.\n";
// Builds every screen once, then opens the first screen. The level data
// (LoadWorldData, with the preload flag) and the plane preferences are left
// to FinishFrontEndBuild.
void BuildFrontEnd();
// The end of the first build, once: the level data when the preload flag is
// set, then the plane preferences. The idle step after the first frame calls
// it unless a quit was asked for, and so does the event step before it hands
// an event to a screen, and anything else that needs the world before then.
void FinishFrontEndBuild();
// true when the screen is width x height, after asking for it once if not.
bool SetDesktopSize(int width, int height);
// Seams of SetDesktopSize: whether the display is that size, the hardware
// layer's change of display size, and the pause before looking again (also
// the idle tick's sleep; SleepUntilQuit unless a test replaces it).
extern bool (*DesktopSizeIs)(int width, int height);
extern int (*DesktopSizeChanger)(int width, int height);
extern void (*FrontEndSleep)(std::uint32_t milliseconds);
// Sleeps, or less: a quit since the last such sleep ends it at once, so a
// close that comes during the idle tick is not kept waiting for the tick.
void SleepUntilQuit(std::uint32_t milliseconds);
// Puts the display-size request's handler in the request table.
void InstallFrontEndRequests();
// The title the title bar shows for a screen id.
const char* ScreenTitle(int screen);

// ---- the title bar (window 17) ----
struct GuiWindow;
extern GuiWindow TitleBarWindow;
extern char TitleBarText[128];
void BuildTitleBar();
std::int32_t TitleBarGetGagetId(const char* name);
int TitleBarEvent(GuiEvent* event);
void ShowTitleBarHelp();

// Forgets the flags, the clock and the dispatch tables (tests).
void ResetFrontEndState();
