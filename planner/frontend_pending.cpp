#include "planner/frontend_pending.h"

#include "gui/frontloop.h"
#include "planner/mapwin.h"

void BuildMapFilter() {}

void BuildMissionPlanner() {
    CreateMapWindow();
    GuiEventHandlers[MAP_WINDOW_ID] = MapEvent;
}

void BuildGameMap() {}
