#include "gui/screens_pending.h"

#include "gui/frontloop.h"
#include "gui/guievent.h"
#include "gui/guiwin.h"
#include "gui/mainmenu.h"

void BuildMissionExit() {}
void BuildCredits() {}
void BuildHighScoreEntry() {}
void BuildDebrief() {}
void BuildQuickDebrief() {}
void BuildBriefing() {}
void BuildArcadeWindow() {}
void BuildSimulatorScreen() {}
void BuildCampaignLoading() {}
void BuildPackageSelection() {}
void ResetBriefingTextColours() {}
void OpenCredits() { OpenMainMenu(); }
void SetSimulatorBriefingPanel() {}
void OpenSimulatorScreen() { OpenMainMenu(); }
void ClearDebriefPicture() {}
