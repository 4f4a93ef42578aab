/*
 * Records the kind and its title for each exit request, then ends AWACS command at once through
 * CloseAwacsMap, with no window, pause or confirmation in between.
 */
#include "gui/exitscreen_pending.h"

#include "planner/awacs.h"

int LastMissionExitKind = -1;
const char* LastMissionExitTitle = nullptr;

const char* MissionExitTitle(int kind) {
    switch (kind) {
    case MISSION_EXIT_SUCCESS: return "MISSION SUCCESS";
    case MISSION_EXIT_FAILED: return "MISSION FAILED";
    case MISSION_EXIT_WAR_ROOM: return "Exit to War Room";
    default: return "End Mission";
    }
}

// The weak attribute lets a non-weak ShowMissionExitScreen linked into the same program take this
// one's place.
__attribute__((weak)) void ShowMissionExitScreen(int kind) {
    LastMissionExitKind = kind;
    LastMissionExitTitle = MissionExitTitle(kind);
    CloseAwacsMap();
}
