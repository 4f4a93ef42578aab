/*
 * Front-end build steps for the planner: only BuildMissionPlanner does work, making the map window
 * with its event handler and two weapon-screen windows.
 */
#include "planner/frontend_pending.h"

#include "gui/frontloop.h"
#include "planner/mapwin.h"
#include "planner/pakload.h"
#include "planner/wepload.h"

void BuildMapFilter() {}

void BuildMissionPlanner() {
    CreateMapWindow();
    GuiEventHandlers[MAP_WINDOW_ID] = MapEvent;
    CreateWepLoadWindow();
    CreatePakLoadWindow();
}

void BuildGameMap() {}
