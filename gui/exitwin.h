// The mission exit window (window 51, "exitawac"): asks the player to confirm
// the end of a mission over the flight. Built once with the front end; shown
// by the AWACS command screens and the in-flight end menu; it pauses the game
// and the sounds while up. Confirm ends AWACS command (CloseAwacsMap); cancel
// closes it and lifts the pause it made. Game thread.
#pragma once

#include <cstdint>

struct GuiEvent;
struct GuiWindow;
struct BitmapRegion;

constexpr int EXIT_WINDOW_ID = 51;
enum ExitAwacGadget : std::int32_t {
    EXIT_TITLEBAR = 0, EXIT_FRAME1 = 1, EXIT_TITLE = 2, EXIT_FRAME = 3, EXIT_CONFIRM = 4, EXIT_CANCEL = 5,
    EXIT_IMAGE = 6,
};

// Kinds: 1 "MISSION SUCCESS", 2 "MISSION FAILED" (the one without a cancel
// button), 3 "Exit to War Room", any other "End Mission".
constexpr int MISSION_EXIT_END = 0;
constexpr int MISSION_EXIT_SUCCESS = 1;
constexpr int MISSION_EXIT_FAILED = 2;
constexpr int MISSION_EXIT_WAR_ROOM = 3;

// The picture of the image region, under the base directory.
constexpr const char* EXIT_PICTURE = "\\cgdat\\leave.pcx";

extern GuiWindow ExitWindow;
// The picture's region (gadget 6).
extern BitmapRegion ExitImageRegion;
// 1 while the window is up (one exit window per mission until it closes).
extern std::uint8_t ExitWindowShown;
// The pause request found when the window opened.
extern std::uint8_t ExitWindowPauseBefore;
// The kind of the window last shown; -1 before any.
extern int ExitWindowKind;

// The title of a kind.
const char* MissionExitTitle(int kind);
// Fatal "Cannot find Gadget %s in exitawac xlate table" for an unknown name.
std::int32_t ExitAwacGetGagetId(const char* name);
// Builds the window hidden and loads its picture; fatal "Failed to find %s"
// (the picture's path) when the picture is missing.
void CreateExitWindow();
// Shows the window of the kind over the flight and pauses the game (nothing
// while it is up). Before the window is built (a map without the front end)
// only the state changes: the pause, the flag and the kind; its events still
// confirm or cancel.
void ShowMissionExitScreen(int kind);
void CloseExitWindow();
// The mission has ended (the player lost, the level stopped): an exit window
// still up is closed, so the next mission can show its own.
void EndMissionExitWindow();
int ExitAwacEvent(GuiEvent* event);
// Forgets the built window (tests, after the interface registry was reset).
void ResetExitWindow();
