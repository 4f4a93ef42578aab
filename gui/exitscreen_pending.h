// PENDING: the mission exit window (window 51: its title, confirm and cancel
// buttons, the pause it holds while up) is not built. Showing it confirms at
// once, as a press of its confirm button would: the end of AWACS command
// (CloseAwacsMap) runs. The kind and its title are kept for the callers'
// tests and the headless run.
#pragma once

// Kinds: 1 "MISSION SUCCESS", 2 "MISSION FAILED" (the one without a cancel
// button), 3 "Exit to War Room", any other "End Mission".
constexpr int MISSION_EXIT_SUCCESS = 1;
constexpr int MISSION_EXIT_FAILED = 2;
constexpr int MISSION_EXIT_WAR_ROOM = 3;
constexpr int MISSION_EXIT_END = 0;

// The title of a kind.
const char* MissionExitTitle(int kind);
// Shows the exit screen of the kind (from the AWACS map's exit button, the
// end-of-mission key and mission end action in AWACS command, and the
// campaign's thirty minutes of command).
void ShowMissionExitScreen(int kind);
// The kind and title last shown; -1 and null before any.
extern int LastMissionExitKind;
extern const char* LastMissionExitTitle;
