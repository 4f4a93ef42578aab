/*
 * Empty builders and setters that the front end calls; opening the simulator screen shows the main
 * menu.
 */
#include "gui/screens_pending.h"

#include "gui/frontloop.h"
#include "gui/guievent.h"
#include "gui/guiwin.h"
#include "gui/mainmenu.h"

void BuildDebrief() {}
void BuildBriefing() {}
void BuildSimulatorScreen() {}
void ResetBriefingTextColours() {}
void SetSimulatorBriefingPanel() {}
void OpenSimulatorScreen() { OpenMainMenu(); }
void ClearDebriefPicture() {}
